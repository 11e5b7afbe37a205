/*
 * Wraps one stored procedure call. prepare() checks that the procedure exists, reads its declared
 * parameters from the system tables, splits them into inputs and outputs, and builds an EXECUTE
 * PROCEDURE statement with one placeholder per input; it does this work once. setParam() stores
 * values by input position and execute() sends all of them, so an unset input goes as a null
 * QVariant. execute() keeps the returned row, and output() reads from it by output position.
 * output() does not call prepare(), so before preparation every name is unknown to it.
 */
#include "ErpProcedure.h"

#include "ErpSession.h"
#include "ErpStatement.h"
#include "util/Errors.h"

namespace brivon {

namespace {

// RDB$FIELDS.RDB$FIELD_TYPE codes.
QString typeName(int type, int subType, int length, int scale, int charLength, int precision) {
    // When the character length is not positive, the byte length is used: charLength 0 with length
    // 20 gives "VARCHAR(20)".
    const int chars = charLength > 0 ? charLength : length;
    switch (type) {
    case 7:
        // A negative scale marks a scaled number, shown as NUMERIC with the declared precision, or
        // this type's default when the precision is zero: type 7, scale -2, precision 0 gives
        // "NUMERIC(4,2)".
        return scale < 0 ? QStringLiteral("NUMERIC(%1,%2)").arg(precision > 0 ? precision : 4).arg(-scale)
                         : QStringLiteral("SMALLINT");
    case 8:
        return scale < 0 ? QStringLiteral("NUMERIC(%1,%2)").arg(precision > 0 ? precision : 9).arg(-scale)
                         : QStringLiteral("INTEGER");
    case 16:
        return scale < 0 ? QStringLiteral("NUMERIC(%1,%2)").arg(precision > 0 ? precision : 18).arg(-scale)
                         : QStringLiteral("BIGINT");
    case 10:
        return QStringLiteral("FLOAT");
    case 27:
        return QStringLiteral("DOUBLE PRECISION");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 14:
        return QStringLiteral("CHAR(%1)").arg(chars);
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(chars);
    case 261:
        // Sub-type 1 is shown as TEXT; any other sub-type is shown by its number.
        return subType == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
    case 23:
        return QStringLiteral("BOOLEAN");
    default:
        // A code not listed above is still shown, as its number.
        return QStringLiteral("TYPE %1").arg(type);
    }
}

// Returns the index of the first parameter whose name matches without regard to case, or -1 when
// none does.
qsizetype findParam(const QVector<ErpProcedureParam>& params, const QString& name) {
    for (qsizetype i = 0; i < params.size(); ++i)
        if (params[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace

ErpProcedure::ErpProcedure() = default;

ErpProcedure::ErpProcedure(std::shared_ptr<erp::Session> session, const QString& name)
    : session_(std::move(session)), name_(name.trimmed().toUpper()) {}

ErpProcedure::~ErpProcedure() = default;
ErpProcedure::ErpProcedure(ErpProcedure&&) noexcept = default;
ErpProcedure& ErpProcedure::operator=(ErpProcedure&&) noexcept = default;

void ErpProcedure::checkValid() const {
    // Only a default-constructed procedure has no session.
    if (!session_) throw ErpError(QStringLiteral("El procedimiento de Brivon no tiene conexión"));
}

QString ErpProcedure::name() const { return name_; }

void ErpProcedure::prepare() {
    checkValid();
    // statement_ is set only at the end of a successful run, so a failure above leaves the object
    // unprepared and the next call tries again.
    if (statement_) return;
    // A procedure without parameters would also give an empty parameter query, so existence is
    // checked separately to report a missing procedure.
    erp::Statement exists(session_, QStringLiteral("select 1 from rdb$procedures where rdb$procedure_name = ?"), 1);
    exists.setInput(0, name_);
    exists.open();
    if (!exists.fetch())
        throw ErpError(QStringLiteral("La base de datos de Brivon no tiene el procedimiento %1").arg(name_));
    exists.closeCursor();

    // Packages (and their column) came with Firebird 3.0.
    const QString outsidePackages =
        session_->serverVersion() >= 300 ? QStringLiteral("and p.rdb$package_name is null ") : QString();
    // Ordering by type and then by number keeps the inputs in declared order, which is the order
    // of the placeholders built below.
    erp::Statement params(
        session_,
        QStringLiteral("select trim(p.rdb$parameter_name), p.rdb$parameter_type, f.rdb$field_type, "
                       "f.rdb$field_sub_type, f.rdb$field_length, f.rdb$field_scale, f.rdb$character_length, "
                       "f.rdb$field_precision, trim(cs.rdb$character_set_name) "
                       "from rdb$procedure_parameters p "
                       "left join rdb$fields f on f.rdb$field_name = p.rdb$field_source "
                       "left join rdb$character_sets cs on cs.rdb$character_set_id = f.rdb$character_set_id "
                       "where p.rdb$procedure_name = ? ") +
            outsidePackages + QStringLiteral("order by p.rdb$parameter_type, p.rdb$parameter_number"),
        1);
    params.setInput(0, name_);
    params.open();
    QVector<ErpProcedureParam> inputs;
    QVector<ErpProcedureParam> outputs;
    while (params.fetch()) {
        const auto& r = params.row();
        ErpProcedureParam p;
        p.name = r[0].toString();
        // Only parameter type 1 counts as output; every other value is taken as an input.
        p.output = r[1].toInt() == 1;
        p.type = typeName(r[2].toInt(), r[3].toInt(), r[4].toInt(), r[5].toInt(), r[6].toInt(), r[7].toInt());
        const int fieldType = r[2].toInt();
        // A character set is kept only for CHAR, VARCHAR and text blobs; a text parameter with no
        // set name is reported as "NONE".
        if (fieldType == 14 || fieldType == 37 || (fieldType == 261 && r[3].toInt() == 1))
            p.charset = r[8].toString().isEmpty() ? QStringLiteral("NONE") : r[8].toString();
        (p.output ? outputs : inputs).append(p);
    }

    QString sql = QStringLiteral("EXECUTE PROCEDURE ") + name_;
    if (!inputs.isEmpty()) {
        QStringList marks;
        // Each input gets one "?"; a procedure without inputs gets no parentheses at all.
        for (qsizetype i = 0; i < inputs.size(); ++i) marks.append(QStringLiteral("?"));
        sql += u'(' + marks.join(QStringLiteral(", ")) + u')';
    }
    inputs_ = inputs;
    outputs_ = outputs;
    // Every input starts as NULL and not given, sized to match the statement's input count.
    values_ = QVector<QVariant>(inputs.size());
    given_ = QVector<bool>(inputs.size(), false);
    statement_ = std::make_unique<erp::Statement>(session_, sql, inputs.size());
}

QVector<ErpProcedureParam> ErpProcedure::inputs() {
    prepare();
    return inputs_;
}

QVector<ErpProcedureParam> ErpProcedure::outputs() {
    prepare();
    return outputs_;
}

void ErpProcedure::setParam(const QString& name, const QVariant& value) {
    prepare();
    const qsizetype i = findParam(inputs_, name);
    if (i < 0) {
        if (findParam(outputs_, name) >= 0)
            throw ErpError(QStringLiteral("%1 es un parámetro de salida del procedimiento %2").arg(name, name_));
        throw ErpError(QStringLiteral("El procedimiento %1 no tiene el parámetro %2").arg(name_, name));
    }
    // given_ only decides which names are listed in the call's trace entry; the value alone is
    // what gets sent.
    values_[i] = value;
    given_[i] = true;
}

void ErpProcedure::clearParams() {
    // Before prepare() these vectors are empty, so this does nothing.
    for (QVariant& v : values_) v = QVariant();
    given_.fill(false);
}

void ErpProcedure::execute() {
    prepare();
    ErpTraceEntry call{ErpTraceEntry::Kind::ProcedureCall, name_, {}};
    // Every input is set on each call, so a value left from an earlier call, or NULL, is sent for
    // inputs not set this time.
    for (qsizetype i = 0; i < values_.size(); ++i) {
        statement_->setInput(i, values_[i]);
        if (given_[i]) call.names.append(inputs_[i].name);
    }
    session_->trace(call);
    // Cleared before running, so a failed call leaves no results and output() then reports that
    // the procedure has not been executed.
    results_.clear();
    statement_->execute();
    // results_ stays empty when the call returns no row.
    if (statement_->hasRow()) results_ = statement_->row();
}

QVariant ErpProcedure::output(const QString& name) const {
    const qsizetype i = findParam(outputs_, name);
    if (i < 0)
        throw ErpError(QStringLiteral("El procedimiento %1 no tiene el parámetro de salida %2").arg(name_, name));
    // An index beyond the stored row means there is no result from a call.
    if (i >= results_.size()) throw ErpError(QStringLiteral("El procedimiento %1 no se ha ejecutado").arg(name_));
    session_->trace({ErpTraceEntry::Kind::ProcedureOutput, name_, {outputs_[i].name}});
    return results_[i];
}

} // namespace brivon
