#include "staging/ChangedRows.h"

#include "staging/ShopColumns.h"

#include <QStringList>

namespace brivon {

namespace {

bool esNumero(ShopColumn::Kind kind) {
    return kind == ShopColumn::Kind::Integer || kind == ShopColumn::Kind::Decimal || kind == ShopColumn::Kind::Real;
}

// Both sides in utf8mb4, which holds every character of any set the shop's
// columns use, so the conversion never fails (a strict shop would stop the
// update on a failed one) and equal bytes mean the same text.
QString enBytes(const QString& sql) { return QStringLiteral("binary convert(%1 using utf8mb4)").arg(sql); }

} // namespace

QString asignaciones(const QString& tabla, const ColumnasActualizadas& columnas) {
    QStringList partes;
    for (const ColumnaActualizada& c : columnas)
        partes << tabla + QLatin1Char('.') + c.columna + QLatin1Char('=') + c.valor;
    return partes.join(QStringLiteral(", "));
}

QString algunoDistinto(StoreDb& store, const QString& tabla, const ColumnasActualizadas& columnas,
                       const QString& alias) {
    const ShopColumns tipos = readShopColumns(store, {tabla});
    const QString nombre = alias.isEmpty() ? tabla : alias;
    QStringList iguales;
    for (const ColumnaActualizada& c : columnas) {
        const QString columna = nombre + QLatin1Char('.') + c.columna;
        // A column the catalogue does not show is compared byte by byte: at
        // worst an equal row is written again.
        const auto tipo = tipos.constFind(tabla.toLower() + QLatin1Char('.') + c.columna.toLower());
        if (tipo != tipos.constEnd() && esNumero(tipo->kind)) iguales << columna + QStringLiteral(" <=> ") + c.valor;
        else iguales << enBytes(columna) + QStringLiteral(" <=> ") + enBytes(c.valor);
    }
    return QStringLiteral("not (") + iguales.join(QStringLiteral(" and ")) + QLatin1Char(')');
}

} // namespace brivon
