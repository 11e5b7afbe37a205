#pragma once
// Rows of a large select read one at a time as the server sends them. While a
// cursor is open its connection runs no other statement.
#include <QStringList>
#include <QVariant>
#include <memory>

#include "clients/store/StoreResult.h"

namespace brivon {

namespace detail {
struct CursorState;
}

class StoreCursor {
public:
    StoreCursor();
    ~StoreCursor();
    StoreCursor(StoreCursor&&) noexcept;
    StoreCursor& operator=(StoreCursor&&) noexcept;
    StoreCursor(const StoreCursor&) = delete;
    StoreCursor& operator=(const StoreCursor&) = delete;

    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& name) const; // -1 when absent

    // Moves to the next row; false after the last one. Throws StoreError when
    // the connection fails while rows are being read.
    bool next();

    const Row& row() const { return row_; }
    // Both throw StoreError for a column that does not exist.
    QVariant value(int column) const;
    QVariant value(const QString& column) const;

    // Frees the result early; the destructor does it otherwise.
    void close() noexcept;

private:
    friend class StoreDb;
    explicit StoreCursor(std::shared_ptr<detail::CursorState> state);

    std::shared_ptr<detail::CursorState> state_;
    QStringList columns_;
    Row row_;
};

} // namespace brivon
