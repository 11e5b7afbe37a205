/*
 * Reads an unbuffered result row by row. CursorState owns the MYSQL_RES and is shared with the
 * StoreDb that made it, which keeps only a weak reference and calls abandon() if it closes first.
 * next() fetches one row and converts it into row_, value() reads from that row, and close() frees
 * the result so the connection can run its next statement.
 */
#include "clients/store/StoreCursor.h"

#include "clients/store/CursorState.h"
#include "clients/store/StoreValue.h"
#include "util/Errors.h"

namespace brivon {

namespace detail {

CursorState::CursorState(MYSQL* m, MYSQL_RES* r) : mysql(m), result(r) {
    if (result) {
        fieldCount = mysql_num_fields(result);
        fields = mysql_fetch_fields(result);
        columns = fieldNames(fields, fieldCount);
    }
}

// Clearing the pointers makes later calls, from close() and then the destructor, do nothing.
void CursorState::release() noexcept {
    if (result) mysql_free_result(result);
    result = nullptr;
    fields = nullptr;
    mysql = nullptr;
}

} // namespace detail

StoreCursor::StoreCursor() = default;
StoreCursor::~StoreCursor() { close(); }
StoreCursor::StoreCursor(StoreCursor&&) noexcept = default;

StoreCursor& StoreCursor::operator=(StoreCursor&& other) noexcept {
    if (this != &other) {
        close();
        // close() has already freed this cursor's own result before it takes over the other's
        // state.
        state_ = std::move(other.state_);
        columns_ = std::move(other.columns_);
        row_ = std::move(other.row_);
    }
    return *this;
}

// columns_ is a copy, so columns() stays valid after close() drops the state.
StoreCursor::StoreCursor(std::shared_ptr<detail::CursorState> state)
    : state_(std::move(state)), columns_(state_->columns) {}

int StoreCursor::columnIndex(const QString& name) const { return detail::findColumn(columns_, name); }

bool StoreCursor::next() {
    row_.clear();
    // This check comes before the null-result test because abandon() also releases the result;
    // without it, a read cut short would look like a normal end of rows.
    if (state_ && state_->abandoned)
        throw StoreError(QStringLiteral("La conexión se cerró antes de leer todas las filas."));
    if (!state_ || !state_->result) return false;
    MYSQL_ROW raw = mysql_fetch_row(state_->result);
    if (!raw) {
        // The end of the rows and a broken connection both end here.
        const unsigned code = mysql_errno(state_->mysql);
        const QString message = QString::fromUtf8(mysql_error(state_->mysql));
        close();
        if (code != 0) throw StoreError(message, code);
        return false;
    }
    const unsigned long* lengths = mysql_fetch_lengths(state_->result);
    row_.reserve(state_->fieldCount);
    for (unsigned i = 0; i < state_->fieldCount; ++i) row_ << detail::fieldValue(state_->fields[i], raw[i], lengths[i]);
    return true;
}

QVariant StoreCursor::value(int column) const {
    if (column < 0 || column >= row_.size())
        throw StoreError(
            QStringLiteral("La columna %1 no existe (la fila actual tiene %2 columnas).").arg(column).arg(row_.size()));
    return row_[column];
}

QVariant StoreCursor::value(const QString& column) const {
    const int index = columnIndex(column);
    if (index < 0) throw StoreError(QStringLiteral("El resultado no tiene la columna '%1'.").arg(column));
    return value(index);
}

void StoreCursor::close() noexcept {
    if (state_) state_->release();
    state_.reset();
}

} // namespace brivon
