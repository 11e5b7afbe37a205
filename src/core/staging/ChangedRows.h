#pragma once
// Update merges that write a shop row only when one of the values they set
// differs from what the row holds. An unchanged row is not touched, so it
// keeps its date of last change, and the rows the shop reports changed are
// the rows that changed.
#include <QString>
#include <vector>

namespace brivon {

class StoreDb;

// One column an update sets: the shop column (its bare name) and the SQL of
// the value written into it, exactly as the update writes it.
struct ColumnaActualizada {
    QString columna;
    QString valor;
};
using ColumnasActualizadas = std::vector<ColumnaActualizada>;

// "t.a=v, t.b=w" with each shop column named through `tabla`.
QString asignaciones(const QString& tabla, const ColumnasActualizadas& columnas);

// "not (t.a <=> v and ...)": true for a row of `tabla` (named `alias` in the
// statement when given) where one of the values differs from the one held,
// nulls comparing equal. Numbers are compared by value; texts and everything
// else byte by byte in one character set (the shop's collation would take
// "aceite" for "Aceite" and "a " for "a"). The column types are read from the
// shop, so an older shop's types are compared as that shop holds them.
QString algunoDistinto(StoreDb& store, const QString& tabla, const ColumnasActualizadas& columnas,
                       const QString& alias = {});

} // namespace brivon
