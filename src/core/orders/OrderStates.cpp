#include "orders/OrderStates.h"

#include "form/Form.h"
#include "orders/DownloadContext.h"

namespace brivon {

QString ConsultaEstadosPedidos() {
    return QStringLiteral("select idpedidoweb,estado from pedidosventa where estado<>\"P\" and seriedocumento=:serie "
                          "and idpedidoweb is not null");
}

namespace {

// The history lines are written only for a web order the shop has: a line for
// an id the shop does not hold (an order deleted there, an ERP order typed by
// hand) would be shown on whichever web order takes that id later, and would
// keep that order's own line from being written.
void servido(Descarga& d, const QVariant& w) {
    d.ejecutarTienda(
        QStringLiteral("update orders set orders_status=3, last_modified=:ahora, orders_date_finished=:ahora "
                       "where orders_id=:pedido and orders_status<>3"),
        {{"ahora", d.ahoraTienda()}, {"pedido", w}});
    if (!d.consultaTienda(QStringLiteral("select orders_status_id from orders_status_history where orders_id=:pedido "
                                         "and orders_status_id=3"),
                          {{"pedido", w}})
             .isEmpty())
        return;
    d.PedidosActualizados += int(d.ejecutarTienda(
        QStringLiteral("insert into orders_status_history (orders_id,orders_status_id,date_added,customer_notified,"
                       "comments) select :pedido,3,:ahora,0,\"Pedido gestionado con éxito.\" from orders where "
                       "orders_id=:pedido"),
        {{"pedido", w}, {"ahora", d.ahoraTienda()}}));
}

void parcial(Descarga& d, const QVariant& w) {
    d.ejecutarTienda(QStringLiteral("update orders set orders_status=2, last_modified=:ahora where orders_id=:pedido "
                                    "and orders_status<>2"),
                     {{"ahora", d.ahoraTienda()}, {"pedido", w}});
    if (!d.consultaTienda(QStringLiteral("select orders_status_id from orders_status_history where orders_id=:pedido "
                                         "and orders_status_id=2 and comments = \"Pedido parcial.\""),
                          {{"pedido", w}})
             .isEmpty())
        return;
    d.PedidosActualizados += int(d.ejecutarTienda(
        QStringLiteral("insert into orders_status_history (orders_id,orders_status_id, date_added,customer_notified,"
                       "comments) select :pedido,2,:ahora,0,\"Pedido parcial.\" from orders where orders_id=:pedido"),
        {{"pedido", w}, {"ahora", d.ahoraTienda()}}));
}

} // namespace

void ActualizarEstadosWeb(Descarga& d) {
    Form& f = d.form;
    const QList<QVariantList> filas = d.filasErp(ConsultaEstadosPedidos(), {{"serie", f.IdSerie}});
    f.Pedidos2.setMaximum(int(filas.size()));
    for (const QVariantList& fila : filas) {
        const QString estado = fila.value(1).toString().trimmed();
        if (estado == QLatin1String("S")) servido(d, fila.value(0));
        else if (estado == QLatin1String("R")) parcial(d, fila.value(0));
        f.Pedidos2.setPosition(f.Pedidos2.position() + 1);
    }
}

} // namespace brivon
