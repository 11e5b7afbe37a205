#pragma once
// A result read whole into memory: meant for small selects (settings, lists).
#include <QList>
#include <QStringList>
#include <QVariant>

namespace brivon {

// One row; SQL NULL (and the zero dates osCommerce stores) is a null QVariant.
using Row = QList<QVariant>;

class StoreResult {
public:
    StoreResult() = default;
    StoreResult(QStringList columns, QList<Row> rows);

    const QStringList& columns() const { return columns_; }
    const QList<Row>& rows() const { return rows_; }
    int rowCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }

    // -1 when there is no such column; names compare case-insensitively, as in SQL.
    int columnIndex(const QString& name) const;

    // Both throw StoreError for a row or column that does not exist.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const;

private:
    QStringList columns_;
    QList<Row> rows_;
};

} // namespace brivon
