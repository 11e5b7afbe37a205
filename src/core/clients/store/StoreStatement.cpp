/*
 * Wraps a server-side prepared statement whose "?" markers each carry a parameter name in
 * positions_. bind stores values by name in values_. run lines them up in marker order and hands
 * them to runWith, which turns each QVariant into a MYSQL_BIND pointing into a ParamBuffer; these
 * are kept in binds_ across runs. execute and executePositional then report affected rows. query
 * stores the whole result client side, fetches every column as text and converts it with
 * fieldValue.
 */
#include "clients/store/StoreStatement.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <utility>
#include <mysql.h>
#include <vector>

#include "clients/store/StoreValue.h"
#include "util/Errors.h"

namespace brivon {

namespace {

// Storage one parameter's MYSQL_BIND points into during an execution.
struct ParamBuffer {
    // Each bind points into one of these members, so the ParamBuffer must stay at its address
    // until mysql_stmt_execute returns.
    QByteArray bytes;
    qint64 integer = 0;
    double real = 0;
    signed char flag = 0;
    MYSQL_TIME time{};
    unsigned long length = 0;
};

// Zeroes first so the part not given stays 0: the date of a TIME, or the time of a DATE.
// Milliseconds become microseconds; for example, 250 ms gives second_part 250000.
void setTime(MYSQL_TIME& t, const QDate& d, const QTime& tm, enum_mysql_timestamp_type type) {
    std::memset(&t, 0, sizeof t);
    if (d.isValid()) {
        t.year = unsigned(d.year());
        t.month = unsigned(d.month());
        t.day = unsigned(d.day());
    }
    if (tm.isValid()) {
        t.hour = unsigned(tm.hour());
        t.minute = unsigned(tm.minute());
        t.second = unsigned(tm.second());
        t.second_part = static_cast<unsigned long>(tm.msec()) * 1000;
    }
    t.time_type = type;
}

// The length lives in p, not on the stack, because b.length keeps pointing at it until execution.
void setBytes(MYSQL_BIND& b, ParamBuffer& p, QByteArray bytes, enum_field_types type) {
    p.bytes = std::move(bytes);
    p.length = static_cast<unsigned long>(p.bytes.size());
    b.buffer_type = type;
    b.buffer = p.bytes.data();
    b.buffer_length = p.length;
    b.length = &p.length;
}

void fillBind(MYSQL_BIND& b, ParamBuffer& p, const QVariant& v) {
    // Starting as MYSQL_TYPE_NULL means a null QVariant, and any invalid date or time left by the
    // early returns, goes out as SQL NULL.
    std::memset(&b, 0, sizeof b);
    b.buffer_type = MYSQL_TYPE_NULL;
    if (v.isNull()) return;
    switch (v.typeId()) {
    case QMetaType::Bool:
        p.flag = v.toBool() ? 1 : 0;
        b.buffer_type = MYSQL_TYPE_TINY;
        b.buffer = &p.flag;
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        p.integer = v.toLongLong();
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &p.integer;
        return;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // The unsigned value keeps its bit pattern in the signed field, and is_unsigned tells the
        // library how to read it. For example, 2^64-1 is stored as -1 yet sent as unsigned.
        p.integer = static_cast<qint64>(v.toULongLong());
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &p.integer;
        b.is_unsigned = 1;
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        p.real = v.toDouble();
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &p.real;
        return;
    case QMetaType::QByteArray:
        setBytes(b, p, v.toByteArray(), MYSQL_TYPE_BLOB);
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) return;
        setTime(p.time, dt.date(), dt.time(), MYSQL_TIMESTAMP_DATETIME);
        b.buffer_type = MYSQL_TYPE_DATETIME;
        b.buffer = &p.time;
        return;
    }
    case QMetaType::QDate:
        if (!v.toDate().isValid()) return;
        setTime(p.time, v.toDate(), QTime(), MYSQL_TIMESTAMP_DATE);
        b.buffer_type = MYSQL_TYPE_DATE;
        b.buffer = &p.time;
        return;
    case QMetaType::QTime:
        if (!v.toTime().isValid()) return;
        setTime(p.time, QDate(), v.toTime(), MYSQL_TIMESTAMP_TIME);
        b.buffer_type = MYSQL_TYPE_TIME;
        b.buffer = &p.time;
        return;
    default:
        // QString and every other unlisted type end here as UTF-8 text.
        setBytes(b, p, v.toString().toUtf8(), MYSQL_TYPE_STRING);
        return;
    }
}

} // namespace

// Parallel vectors: index i of each serves the i-th marker.
struct StoreStatement::Binds {
    std::vector<ParamBuffer> buffers;
    std::vector<MYSQL_BIND> binds;
};

StoreStatement::StoreStatement(st_mysql_stmt* stmt, QStringList positions)
    : stmt_(stmt), positions_(std::move(positions)) {}

StoreStatement::~StoreStatement() {
    // Safe after the connection closed: the library detaches its statements.
    if (stmt_) mysql_stmt_close(stmt_);
}

// Leaves other with a null handle, so its destructor closes nothing.
StoreStatement::StoreStatement(StoreStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), positions_(std::move(other.positions_)),
      values_(std::move(other.values_)), binds_(std::move(other.binds_)) {}

StoreStatement& StoreStatement::operator=(StoreStatement&& other) noexcept {
    if (this != &other) {
        // This object's own statement is closed before it takes over the other's.
        if (stmt_) mysql_stmt_close(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        positions_ = std::move(other.positions_);
        values_ = std::move(other.values_);
        binds_ = std::move(other.binds_);
    }
    return *this;
}

QStringList StoreStatement::parameterNames() const {
    // positions_ repeats a name for each marker that uses it. For example, a, b, a gives a, b.
    QStringList names;
    for (const QString& n : positions_)
        if (!names.contains(n)) names << n;
    return names;
}

void StoreStatement::bind(const QString& name, const QVariant& value) {
    // One leading colon is dropped and case is folded, so ":Id" and "id" hit the same key. Binding
    // again replaces the value.
    const QString key = name.startsWith(u':') ? name.mid(1).toLower() : name.toLower();
    if (!positions_.contains(key)) throw StoreError(QStringLiteral("La sentencia no tiene el parámetro :%1.").arg(key));
    values_.insert(key, value);
}

void StoreStatement::fail() const {
    throw StoreError(QString::fromUtf8(mysql_stmt_error(stmt_)), mysql_stmt_errno(stmt_));
}

void StoreStatement::run() {
    if (!stmt_) throw StoreError(QStringLiteral("La sentencia no está preparada."));
    QList<QVariant> values;
    values.reserve(positions_.size());
    // A name used at two markers puts its one value at both. A missing value throws before
    // anything reaches the server.
    for (const QString& name : positions_) {
        const auto it = values_.constFind(name);
        if (it == values_.constEnd()) throw StoreError(QStringLiteral("El parámetro :%1 no tiene valor.").arg(name));
        values << *it;
    }
    runWith(values);
}

void StoreStatement::runWith(const QList<QVariant>& values) {
    if (!stmt_) throw StoreError(QStringLiteral("La sentencia no está preparada."));
    const size_t count = size_t(positions_.size());
    if (size_t(values.size()) != count)
        throw StoreError(QStringLiteral("La sentencia tiene %1 marcadores de parámetro y %2 valores.")
                             .arg(count)
                             .arg(values.size()));
    // Created on the first run only. Resizing before filling matters, since growing the vectors
    // afterwards could move the buffers the binds point into.
    if (!binds_) binds_ = std::make_unique<Binds>();
    std::vector<ParamBuffer>& buffers = binds_->buffers;
    std::vector<MYSQL_BIND>& binds = binds_->binds;
    buffers.resize(count);
    binds.resize(count);
    for (size_t i = 0; i < count; ++i) fillBind(binds[i], buffers[i], values[qsizetype(i)]);
    // With no markers there is nothing to bind, so only execute is called.
    if (count > 0 && mysql_stmt_bind_param(stmt_, binds.data())) fail();
    if (mysql_stmt_execute(stmt_)) fail();
}

quint64 StoreStatement::affectedRows() {
    // A statement that yields rows must have them consumed before it can run again, so they are
    // stored and then freed.
    if (mysql_stmt_field_count(stmt_) > 0) {
        // A select run for its side effects: its rows are dropped.
        if (mysql_stmt_store_result(stmt_)) fail();
        mysql_stmt_free_result(stmt_);
    }
    return mysql_stmt_affected_rows(stmt_);
}

quint64 StoreStatement::execute() {
    run();
    return affectedRows();
}

quint64 StoreStatement::executePositional(const QList<QVariant>& values) {
    runWith(values);
    return affectedRows();
}

StoreResult StoreStatement::query() {
    run();
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt_);
    // No metadata and no error means a statement without a result set, which is returned as an
    // empty StoreResult.
    if (!meta) {
        if (mysql_stmt_errno(stmt_)) fail();
        return {};
    }
    const unsigned count = mysql_num_fields(meta);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    const QStringList columns = detail::fieldNames(fields, count);

    // Every column is fetched as text and converted like a plain query's
    // values; a value longer than its buffer is fetched again in full.
    std::vector<QByteArray> data(count, QByteArray(256, Qt::Uninitialized));
    std::vector<unsigned long> lengths(count);
    std::vector<my_bool> nulls(count), errors(count);
    std::vector<MYSQL_BIND> binds(count);
    // Rebinding is needed whenever a data buffer grows, since resize may move its storage.
    // lengths, nulls and errors are sized once and never move.
    const auto bindResult = [&] {
        for (unsigned c = 0; c < count; ++c) {
            std::memset(&binds[c], 0, sizeof(MYSQL_BIND));
            binds[c].buffer_type = MYSQL_TYPE_STRING;
            binds[c].buffer = data[c].data();
            binds[c].buffer_length = static_cast<unsigned long>(data[c].size());
            binds[c].length = &lengths[c];
            binds[c].is_null = &nulls[c];
            binds[c].error = &errors[c];
        }
        return mysql_stmt_bind_result(stmt_, binds.data()) == 0;
    };

    QList<Row> rows;
    bool ok = mysql_stmt_store_result(stmt_) == 0 && bindResult();
    while (ok) {
        const int rc = mysql_stmt_fetch(stmt_);
        if (rc == MYSQL_NO_DATA) break;
        // 1 is an error. A truncated fetch carries on and is handled column by column below.
        if (rc == 1) {
            ok = false;
            break;
        }
        bool grown = false;
        Row row;
        row.reserve(count);
        for (unsigned c = 0; c < count && ok; ++c) {
            if (nulls[c]) {
                row << QVariant();
                continue;
            }
            // lengths[c] holds the full length even when the value was truncated. For example, a
            // 1000-byte text in a 256-byte buffer is resized to 1000 and fetched again from offset
            // 0.
            if (lengths[c] > binds[c].buffer_length) {
                data[c].resize(qsizetype(lengths[c]));
                MYSQL_BIND whole = binds[c];
                whole.buffer = data[c].data();
                whole.buffer_length = lengths[c];
                ok = mysql_stmt_fetch_column(stmt_, &whole, c, 0) == 0;
                grown = true;
            }
            row << detail::fieldValue(fields[c], data[c].constData(), lengths[c]);
        }
        rows << row;
        // Rebinding after the row makes the next fetch write into the larger buffers.
        if (ok && grown) ok = bindResult();
    }
    mysql_free_result(meta);
    // The message is taken before the result is freed. It is then thrown after freeing, so the
    // statement is not left with a pending result.
    if (!ok) {
        const StoreError error(QString::fromUtf8(mysql_stmt_error(stmt_)), mysql_stmt_errno(stmt_));
        mysql_stmt_free_result(stmt_);
        throw error;
    }
    mysql_stmt_free_result(stmt_);
    return StoreResult(columns, rows);
}

} // namespace brivon
