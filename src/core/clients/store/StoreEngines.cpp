#include "clients/store/StoreEngines.h"

#include "clients/store/StoreDb.h"

#include <QSet>

namespace brivon {

TablasSinTransacciones tablasSinTransacciones(StoreDb& store, const QStringList& soloEstas) {
    QSet<QString> buscadas;
    for (const QString& t : soloEstas) buscadas.insert(t.toLower());
    const StoreResult r = store.query(QStringLiteral(
        "select t.table_name, t.engine from information_schema.tables t "
        "join information_schema.engines e on e.engine = t.engine "
        "where t.table_schema = database() and t.table_type = 'BASE TABLE' and e.transactions = 'NO' "
        "order by t.table_name"));
    TablasSinTransacciones out;
    for (int row = 0; row < r.rowCount(); ++row) {
        const QString tabla = r.value(row, 0).toString();
        if (!buscadas.isEmpty() && !buscadas.contains(tabla.toLower())) continue;
        out.tablas << tabla;
        const QString motor = r.value(row, 1).toString();
        if (!out.motores.contains(motor)) out.motores << motor;
    }
    return out;
}

namespace {
QString cuantas(const TablasSinTransacciones& t) {
    return (t.tablas.size() == 1 ? QStringLiteral("1 tabla ") : QString::number(t.tablas.size()) + QStringLiteral(" tablas ")) +
           t.motores.join(QStringLiteral("/"));
}
} // namespace

QString avisoConexionSinTransacciones(const TablasSinTransacciones& t) {
    if (t.vacio()) return {};
    const bool una = t.tablas.size() == 1;
    return QStringLiteral("La tienda tiene ") + cuantas(t) +
           (una ? QStringLiteral(", que no deshace cambios") : QStringLiteral(", que no deshacen cambios")) +
           QStringLiteral(": si un proceso falla, lo que ya haya escrito queda en la tienda. ") +
           (una ? QStringLiteral("\"Scripts OsC\" puede pasarla a InnoDB.")
                : QStringLiteral("\"Scripts OsC\" puede pasarlas a InnoDB."));
}

QString avisoFalloSinTransacciones(const TablasSinTransacciones& t) {
    if (t.vacio()) return {};
    // A long list of names would hide the point; a few say where to look.
    const QString nombres =
        t.tablas.size() <= 6 ? QStringLiteral(" (") + t.tablas.join(QStringLiteral(", ")) + QLatin1Char(')') : QString();
    return QStringLiteral("La tienda tiene ") + cuantas(t) + nombres +
           (t.tablas.size() == 1
                ? QStringLiteral(", que no deshace cambios: lo escrito en ella antes del error queda en la tienda.")
                : QStringLiteral(", que no deshacen cambios: lo escrito en ellas antes del error queda en la tienda."));
}

} // namespace brivon
