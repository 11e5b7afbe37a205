/*
 * Turns the shop tables that keep no transactions into the two user messages, choosing singular or
 * plural wording by the table count and returning an empty string when there are none.
 */
#include "form/EngineWarnings.h"

namespace brivon {

namespace {
// Builds the count phrase followed by the engine names joined by "/". For example, three tables
// give "3 tablas " before the engines, and one table gives "1 tabla ".
QString cuantas(const NonTransactionalTables& t) {
    return (t.tables.size() == 1 ? QStringLiteral("1 tabla ")
                                 : QString::number(t.tables.size()) + QStringLiteral(" tablas ")) +
           t.engines.join(QStringLiteral("/"));
}
} // namespace

// Adds what such tables mean and that "Scripts OsC" can move them to InnoDB.
QString avisoConexionSinTransacciones(const NonTransactionalTables& t) {
    if (t.empty()) return {};
    const bool una = t.tables.size() == 1;
    return QStringLiteral("La tienda tiene ") + cuantas(t) +
           (una ? QStringLiteral(", que no deshace cambios") : QStringLiteral(", que no deshacen cambios")) +
           QStringLiteral(": si un proceso falla, lo que ya haya escrito queda en la tienda. ") +
           (una ? QStringLiteral("\"Scripts OsC\" puede pasarla a InnoDB.")
                : QStringLiteral("\"Scripts OsC\" puede pasarlas a InnoDB."));
}

// Table names are listed only up to six tables; with seven or more, the message gives just the
// count and the engines.
QString avisoFalloSinTransacciones(const NonTransactionalTables& t) {
    if (t.empty()) return {};
    // A long list of names would hide the point; a few say where to look.
    const QString nombres = t.tables.size() <= 6
                                ? QStringLiteral(" (") + t.tables.join(QStringLiteral(", ")) + QLatin1Char(')')
                                : QString();
    return QStringLiteral("La tienda tiene ") + cuantas(t) + nombres +
           (t.tables.size() == 1
                ? QStringLiteral(", que no deshace cambios: lo escrito en ella antes del error queda en la tienda.")
                : QStringLiteral(", que no deshacen cambios: lo escrito en ellas antes del error queda en la tienda."));
}

} // namespace brivon
