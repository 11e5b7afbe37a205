/*
 * Runs SQL written with :name parameters. The constructor rewrites the text into positional form,
 * and positionNames_[i] holds the name of the i-th placeholder, so a name used twice appears at
 * two positions. Binding, length checks, cursor moves and reading all go to the one
 * erp::Statement. Every method that needs a statement throws ErpError on a default-constructed
 * query. Columns are matched by alias first and then by name, and text() turns each value type
 * into a fixed text form.
 */
#include "ErpQuery.h"

#include "ErpSession.h"
#include "ErpSqlText.h"
#include "ErpStatement.h"
#include "ErpText.h"
#include "util/Errors.h"

#include <QDateTime>

namespace brivon {

ErpQuery::ErpQuery() = default;

ErpQuery::ErpQuery(std::shared_ptr<erp::Session> session, const QString& sql)
    : session_(std::move(session)), originalSql_(sql) {
    // The trace gets the text as written, before the rewrite into placeholders.
    session_->trace({ErpTraceEntry::Kind::Statement, sql, {}});
    erp::PositionalSql positional = erp::toPositional(sql);
    positionNames_ = positional.names;
    statement_ = std::make_unique<erp::Statement>(session_, positional.sql, positional.names.size());
}

ErpQuery::~ErpQuery() = default;
ErpQuery::ErpQuery(ErpQuery&&) noexcept = default;
ErpQuery& ErpQuery::operator=(ErpQuery&&) noexcept = default;

void ErpQuery::checkValid() const {
    if (!statement_) throw ErpError(QStringLiteral("La consulta de Brivon no tiene sentencia"));
}

QString ErpQuery::sql() const { return originalSql_; }

QStringList ErpQuery::parameterNames() const {
    QStringList out;
    for (const QString& n : positionNames_)
        if (!n.isEmpty() && !out.contains(n)) out.append(n);
    return out;
}

void ErpQuery::bind(const QString& name, const QVariant& value) {
    checkValid();
    // ":id", "Id" and "ID" all become the key "ID".
    const QString key = name.startsWith(u':') ? name.mid(1).toUpper() : name.toUpper();
    bool found = false;
    // The loop does not stop at the first match, so every placeholder with this name gets the
    // value.
    for (qsizetype i = 0; i < positionNames_.size(); ++i) {
        if (positionNames_[i] == key) {
            statement_->setInput(i, value);
            found = true;
        }
    }
    if (!found) throw ErpError(QStringLiteral("La sentencia no tiene el parámetro %1").arg(name));
}

bool ErpQuery::fits(const QString& name, const QString& text) {
    checkValid();
    // The parameter descriptions, with their declared lengths and sets, exist only after
    // preparation.
    statement_->prepare();
    const QString key = name.startsWith(u':') ? name.mid(1).toUpper() : name.toUpper();
    const auto& descs = statement_->parameters();
    bool found = false;
    for (qsizetype i = 0; i < positionNames_.size() && i < descs.size(); ++i) {
        if (positionNames_[i] != key) continue;
        found = true;
        const erp::FieldDesc& d = descs[i];
        if (d.type != SQL_TEXT && d.type != SQL_VARYING) continue;
        // The declared length is in bytes; a multi-byte set declares the
        // widest form of each character.
        const unsigned widest = d.charset == erp::CsUtf8 ? 4 : d.charset == erp::CsUnicodeFss ? 3 : 1;
        const qsizetype units = widest == 1 ? erp::encodeText(text, d.charset).size() : text.toUcs4().size();
        // One occurrence that is too short is enough to return false; parameters that are not text
        // are not checked.
        if (units > qsizetype(d.length / widest)) return false;
    }
    if (!found) throw ErpError(QStringLiteral("La sentencia no tiene el parámetro %1").arg(name));
    return true;
}

void ErpQuery::clearBindings() {
    checkValid();
    statement_->clearInputs();
}

void ErpQuery::prepare() {
    checkValid();
    statement_->prepare();
}

void ErpQuery::open() {
    checkValid();
    statement_->open();
}

bool ErpQuery::next() {
    checkValid();
    return statement_->fetch();
}

bool ErpQuery::isOpen() const { return statement_ && statement_->isOpen(); }

void ErpQuery::close() {
    if (statement_) statement_->closeCursor();
}

qint64 ErpQuery::execute() {
    checkValid();
    return statement_->execute();
}

// Zero when there is no statement; before preparation the statement's column list decides the
// count.
int ErpQuery::columnCount() const { return statement_ ? static_cast<int>(statement_->columns().size()) : 0; }

QString ErpQuery::columnName(int index) const {
    checkValid();
    const auto& cols = statement_->columns();
    if (index < 0 || index >= cols.size()) throw ErpError(QStringLiteral("No existe la columna número %1").arg(index));
    return cols[index].alias.isEmpty() ? cols[index].name : cols[index].alias;
}

int ErpQuery::columnIndex(const QString& name) const {
    if (!statement_) return -1;
    const auto& cols = statement_->columns();
    // Two passes let an alias match win over a name match anywhere. If column 0 is named "A" with
    // alias "B" and column 1 is named "B", "b" finds column 0.
    for (qsizetype i = 0; i < cols.size(); ++i)
        if (cols[i].alias.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    for (qsizetype i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

int ErpQuery::requireColumn(const QString& column) const {
    const int index = columnIndex(column);
    if (index < 0) throw ErpError(QStringLiteral("El resultado no tiene la columna %1").arg(column));
    return index;
}

QVariant ErpQuery::value(int index) const {
    checkValid();
    // The row is checked before the index, so with no current row even a valid index throws.
    if (!statement_->hasRow()) throw ErpError(QStringLiteral("La consulta de Brivon no tiene fila actual"));
    if (index < 0 || index >= statement_->columns().size())
        throw ErpError(QStringLiteral("No existe la columna número %1").arg(index));
    return statement_->value(index);
}

QVariant ErpQuery::value(const QString& column) const { return value(requireColumn(column)); }

bool ErpQuery::isNull(const QString& column) const { return value(column).isNull(); }

QString ErpQuery::text(int index) const {
    const QVariant v = value(index);
    if (v.isNull()) return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QString: {
        QString s = v.toString();
        // Only fixed-width CHAR columns lose their trailing blanks ("AB  " gives "AB"); VARCHAR
        // and text-blob values keep theirs.
        if (statement_->columns()[index].type == SQL_TEXT) {
            qsizetype end = s.size();
            while (end > 0 && s[end - 1] == u' ') --end;
            s.truncate(end);
        }
        return s;
    }
    default:
        // Integers and other types use QVariant's own text conversion.
        return v.toString();
    }
}

QString ErpQuery::text(const QString& column) const { return text(requireColumn(column)); }

} // namespace brivon
