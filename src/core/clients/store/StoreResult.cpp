/*
 * Keeps a fully read result as column names plus rows and serves bounds-checked lookups. The name
 * lookup resolves the column through findColumn, then reuses the index lookup, so both report
 * problems as StoreError.
 */
#include "clients/store/StoreResult.h"

#include "clients/store/StoreValue.h"
#include "util/Errors.h"

namespace brivon {

StoreResult::StoreResult(QStringList columns, QList<Row> rows) : columns_(std::move(columns)), rows_(std::move(rows)) {}

int StoreResult::columnIndex(const QString& name) const { return detail::findColumn(columns_, name); }

QVariant StoreResult::value(int row, int column) const {
    if (row < 0 || row >= rows_.size())
        throw StoreError(QStringLiteral("La fila %1 no existe (hay %2 filas).").arg(row).arg(rows_.size()));
    const Row& r = rows_[row];
    // Checked against this row's own size, since the constructor does not force rows to match
    // columns_.
    if (column < 0 || column >= r.size())
        throw StoreError(QStringLiteral("La columna %1 no existe (hay %2 columnas).").arg(column).arg(r.size()));
    return r[column];
}

QVariant StoreResult::value(int row, const QString& column) const {
    const int index = columnIndex(column);
    if (index < 0) throw StoreError(QStringLiteral("El resultado no tiene la columna '%1'.").arg(column));
    return value(row, index);
}

} // namespace brivon
