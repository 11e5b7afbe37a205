/*
 * Turns a one-row parameterised insert into cached multi-row prepared statements. The constructor
 * splits the insert into a head and a value tuple and maps each marker to a distinct parameter.
 * add queues each row's marker values and flushes at the row or byte limit. flush runs one
 * statement for all queued rows; when the server blames a row, it resends the rows one at a time
 * so that only refused rows are reported.
 */
#include "staging/StagingBatch.h"

#include "clients/store/NamedParams.h"
#include "clients/store/StoreDb.h"
#include "util/Errors.h"

#include <QRegularExpression>

namespace brivon {

namespace {

// Limits of one multi-row insert: rows, markers (the protocol allows 65535)
// and bytes (well under the smallest max_allowed_packet shops run with).
constexpr int kMaxRows = 1000;
// Through maxRows_, this limit caps the rows per batch: a tuple of 25 markers allows 60000 / 25 =
// 2400 rows, which kMaxRows then cuts to 1000.
constexpr int kMaxMarkers = 60000;
constexpr qint64 kMaxBytes = qint64{2} * 1024 * 1024;

// Splits "a, b ,c" at the commas outside parentheses and quotes.
QStringList topLevelItems(const QString& text) {
    QStringList items;
    int depth = 0;
    QChar quote;
    QString current;
    for (const QChar ch : text) {
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
        } else if (ch == u'\'' || ch == u'"' || ch == u'`') {
            quote = ch;
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')') {
            --depth;
        } else if (ch == u',' && depth == 0) {
            items << current.trimmed();
            current.clear();
            continue;
        }
        current += ch;
    }
    items << current.trimmed();
    return items;
}

qint64 sizeOf(const QVariant& v) {
    // UTF-16 units are counted at up to three bytes each, enough for UTF-8, plus a fixed overhead;
    // other types count 16 bytes.
    if (v.typeId() == QMetaType::QString) return v.toString().size() * 3 + 8;
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray().size() + 8;
    return 16;
}

} // namespace

bool StagingBatch::isRowError(unsigned code) {
    switch (code) {
    case 1048: // column cannot be null
    case 1062: // duplicate entry
    case 1264: // out of range
    case 1265: // data truncated
    case 1292: // incorrect value
    case 1366: // incorrect string value
    case 1406: // data too long
    case 1416: // cannot get geometry object
    case 1452: // foreign key
    case 1690: // value out of range
    case 3819: // check constraint
    case 4025: // constraint failed
        return true;
    default:
        return false;
    }
}

StagingBatch::StagingBatch(StoreDb& store, const QString& insert, Refused refused)
    : store_(store), refused_(std::move(refused)) {
    static const QRegularExpression values(QStringLiteral("\\bvalues\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    qsizetype at = -1;
    // The last match is used, so an earlier occurrence of the word does not become the split
    // point.
    for (auto it = values.globalMatch(insert); it.hasNext();) at = it.next().capturedStart();
    if (at < 0)
        throw Error(QStringLiteral("La inserción en la tabla de paso no tiene lista de valores: %1").arg(insert));
    const qsizetype open = insert.indexOf(u'(', at);
    head_ = insert.left(open);
    tuple_ = insert.mid(open).trimmed();

    static const QRegularExpression target(QStringLiteral("^\\s*insert\\s+into\\s+([^\\s(]+)\\s*\\(([^)]*)\\)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = target.match(head_);
    if (!m.hasMatch()) throw Error(QStringLiteral("The staging insert names no table and columns: %1").arg(insert));
    table_ = m.captured(1);
    const QStringList columns = topLevelItems(m.captured(2));

    // A parameter used twice in the tuple gets one entry in parameters_ but two in
    // markerParameter_, so add queues its value twice.
    const detail::PositionalSql positional = detail::toPositional(tuple_);
    for (const QString& name : positional.names) {
        if (!parameters_.contains(name)) parameters_ << name;
        markerParameter_ << int(parameters_.indexOf(name));
    }
    columns_.resize(parameters_.size());
    const QStringList items = topLevelItems(tuple_.mid(1, tuple_.size() - 2));
    // Items and columns are paired by position; an item that is not a bare ":name" leaves its
    // parameter's column empty.
    for (qsizetype i = 0; i < items.size() && i < columns.size(); ++i) {
        const QString& item = items[i];
        if (!item.startsWith(u':')) continue;
        const qsizetype p = parameters_.indexOf(item.mid(1).toLower());
        if (p >= 0) columns_[p] = columns[i].trimmed().toLower();
    }
    // With no markers, only the row limit applies; qMax keeps at least one row per batch even when
    // a tuple has more than 60000 markers.
    maxRows_ =
        markerParameter_.isEmpty() ? kMaxRows : qMax(1, qMin(kMaxRows, kMaxMarkers / int(markerParameter_.size())));
}

StoreStatement& StagingBatch::statementFor(int rows) {
    auto it = statements_.find(rows);
    if (it != statements_.end()) return it->second;
    // Only the full batch and the single row come back often; others are kept while few.
    if (statements_.size() >= 4)
        for (auto s = statements_.begin(); s != statements_.end();)
            s = (s->first == maxRows_ || s->first == 1) ? std::next(s) : statements_.erase(s);
    QString sql = head_;
    sql.reserve(head_.size() + (tuple_.size() + 1) * rows);
    for (int r = 0; r < rows; ++r) {
        if (r > 0) sql += u',';
        sql += tuple_;
    }
    ++roundTrips_;
    return statements_.emplace(rows, store_.prepare(sql)).first->second;
}

void StagingBatch::add(const QList<QVariant>& values, const QString& failure) {
    for (const int p : markerParameter_) {
        queued_ << values.value(p);
        queuedBytes_ += sizeOf(values.value(p));
    }
    failures_ << failure;
    if (failures_.size() >= maxRows_ || queuedBytes_ >= kMaxBytes) flush();
}

void StagingBatch::flush() {
    if (failures_.isEmpty()) return;
    const int rows = int(failures_.size());
    try {
        StoreStatement& statement = statementFor(rows);
        ++roundTrips_;
        statement.executePositional(queued_);
    } catch (const StoreError& e) {
        // A row error on a single row goes to refused_, and a row error on a batch goes row by
        // row. Any other error is rethrown with the queue left as it is.
        if (rows == 1 || !isRowError(e.code())) {
            if (rows == 1 && isRowError(e.code())) {
                refused_(failures_.value(0), e.message());
            } else {
                throw;
            }
        } else {
            sendRowByRow();
        }
    }
    // The queue is cleared after a reported refusal or a row-by-row resend as well, since those
    // rows have been dealt with.
    queued_.clear();
    failures_.clear();
    queuedBytes_ = 0;
}

void StagingBatch::sendRowByRow() {
    StoreStatement& single = statementFor(1);
    const qsizetype markers = markerParameter_.size();
    for (qsizetype r = 0; r < failures_.size(); ++r) {
        try {
            ++roundTrips_;
            // Row r's values are its slice of the markers: with 3 markers, row 2 takes
            // queued_[6..8].
            single.executePositional(queued_.mid(r * markers, markers));
        } catch (const StoreError& e) {
            if (!isRowError(e.code())) throw;
            refused_(failures_[r], e.message());
        }
    }
}

} // namespace brivon
