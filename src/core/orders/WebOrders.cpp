/*
 * Reads the shop's downloadable web orders: the ids of every qualifying order once, then each
 * order afresh through the Descarga's shop query, wrapped as a PedidoWeb. Both reads share one
 * filter, so an order that left it between the two reads is simply not found.
 */
#include "orders/WebOrders.h"

#include "orders/DownloadContext.h"

namespace brivon {

namespace {

// The history table is left-joined, yet the where test on its status keeps only orders that have a
// status-1 history line.
const char* const kDesdeDonde = "from orders left join "
                                "orders_status_history on orders.orders_id=orders_status_history.orders_id "
                                "left join customers on customers.customers_id = orders.customers_id "
                                "where orders.orders_status=1 and orders_status_history.orders_status_id=1";

} // namespace

QString ConsultaPedidosWeb() {
    return QStringLiteral("select orders.*,orders_status_history.comments,customers.customers_default_address_id ") +
           QStringLiteral(",customers.customers_nif ") + QString::fromUtf8(kDesdeDonde);
}

QString PedidoWeb::texto(const QString& column) const {
    const QVariant v = valor(column);
    return v.isNull() ? QString() : v.toString();
}

QList<qint64> pedidosDescargables(Descarga& d) {
    // The list is read once; each order is read again just before it is
    // handled, so that customer renumbering and other runs' work are seen.
    const StoreResult ids =
        d.store.query(QStringLiteral("select distinct orders.orders_id ") + QString::fromUtf8(kDesdeDonde) +
                      QStringLiteral(" order by orders.orders_id"));
    QList<qint64> result;
    result.reserve(ids.rowCount());
    for (const Row& r : ids.rows()) result << r.value(0).toLongLong();
    return result;
}

std::optional<PedidoWeb> leerPedidoWeb(Descarga& d, qint64 ordersId) {
    // Ordering by history id with limit 1 keeps the earliest status-1 history line, so the order
    // gives one row with that line's comment.
    StoreResult fila = d.consultaTienda(
        ConsultaPedidosWeb() +
            QStringLiteral(
                " and orders.orders_id=:pedido order by orders_status_history.orders_status_history_id limit 1"),
        {{"pedido", ordersId}});
    if (fila.isEmpty()) return std::nullopt;
    return PedidoWeb(std::move(fila));
}

} // namespace brivon
