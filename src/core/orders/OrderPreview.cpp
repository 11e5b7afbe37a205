/*
 * Builds the read-only preview of an order download. For each downloadable web order it reads the
 * shop's lines and total, and asks the ERP whether the order is already there and which customer
 * it links to. Each order adds one header row and one row per line to a VistaPrevia. The button
 * handler reconnects both databases first, and disconnects before it shows either the preview or
 * the error.
 */
#include "orders/OrderPreview.h"

#include "form/Form.h"
#include "form/PreviewList.h"
#include "form/ShopWriter.h"
#include "orders/DownloadContext.h"
#include "orders/ErpOrder.h"
#include "orders/WebCustomers.h"
#include "orders/WebOrders.h"
#include "util/Errors.h"

namespace brivon {

namespace {

const QString kPedidos = QStringLiteral("Pedidos");
const QString kLineas = QStringLiteral("Líneas de pedido");

// A null amount stays an empty cell; any other value is the shop's cast text, passed through
// decimalEspanol.
QString decimal(const QVariant& v) { return v.isNull() ? QString() : decimalEspanol(v.toString()); }

void anotarPedido(Descarga& d, const PedidoWeb& p, VistaPrevia& vista) {
    const qint64 id = p.id();
    const QString pedido = QStringLiteral("Pedido web %1").arg(id);
    const QString clave = pedido + QStringLiteral(": ") + p.texto(QStringLiteral("customers_name")) + QLatin1Char(' ') +
                          p.texto(QStringLiteral("customers_email_address"));
    const StoreResult lineas = d.consultaTienda(
        QStringLiteral(
            "select products_model, products_name, products_quantity, cast(final_price as char), "
            "cast(products_tax as char) from orders_products where orders_id = :pedido order by orders_products_id"),
        {{"pedido", id}});
    const StoreResult total = d.consultaTienda(
        QStringLiteral("select cast(value as char) from orders_total where orders_id = :pedido and class = 'ot_total'"),
        {{"pedido", id}});
    FilaVistaPrevia fila{kPedidos, QStringLiteral("Nuevo"), clave, {}};
    // An order this series already holds gets no customer column, so its customer is not looked up
    // again.
    if (PedidoErpExistente(d, id)) {
        // An earlier run entered it and was cut short: the download only marks it.
        fila.tipo = QStringLiteral("Ya en Brivon SQL");
    } else {
        const std::optional<qint64> cliente = ClienteErpEnlazado(d, p);
        fila.cambios << CambioColumna{QStringLiteral("Cliente"), QStringLiteral("web %1").arg(p.cliente()),
                                      cliente ? QStringLiteral("cliente %1 de Brivon SQL").arg(*cliente)
                                              : QStringLiteral("se dará de alta en Brivon SQL")};
    }
    // Líneas counts the shop's product rows, 3 for three products; Total stays empty without an
    // ot_total line.
    fila.cambios << CambioColumna{QStringLiteral("Líneas"), QString(), QString::number(lineas.rowCount())}
                 << CambioColumna{QStringLiteral("Total"), QString(),
                                  total.isEmpty() ? QString() : decimal(total.value(0, 0))};
    // The type is copied before fila is moved into the preview, because the moved-from row no
    // longer holds it. Each line row repeats it, so the lines of an order already in the ERP show
    // that too.
    const QString tipo = fila.tipo;
    vista.anadir(std::move(fila));
    for (const Row& l : lineas.rows())
        vista.anadir(FilaVistaPrevia{kLineas,
                                     tipo,
                                     pedido + QStringLiteral(": ") + l.value(0).toString() + QLatin1Char(' ') +
                                         l.value(1).toString(),
                                     {{QStringLiteral("Cantidad"), QString(), l.value(2).toString()},
                                      {QStringLiteral("Precio"), QString(), decimal(l.value(3))},
                                      {QStringLiteral("IVA"), QString(), decimal(l.value(4))}}});
}

} // namespace

void btVistaPreviaPedidosClick(Form& form) {
    // Reconnecting would cut off a run of this program that holds the shop.
    if (ShopWriter::refusedHere(form)) return;
    // Disconnecting first makes the connect start from fresh connections to both databases.
    form.click(QStringLiteral("btDesconectarTodo"));
    form.click(QStringLiteral("btConectarTodo"));
    // The series must be known before anything is read, because PedidoErpExistente matches ERP
    // orders by web id and series.
    if (form.IdSerie.isEmpty()) {
        form.showMessage(QStringLiteral("Falta serie de facturación."));
        return;
    }
    try {
        Descarga d(form);
        VistaPrevia vista;
        vista.titulo = QStringLiteral("Vista previa de la descarga de pedidos");
        // An id for which leerPedidoWeb returns nothing gets no row.
        for (const qint64 id : pedidosDescargables(d))
            if (const auto pedido = leerPedidoWeb(d, id)) anotarPedido(d, *pedido, vista);
        form.click(QStringLiteral("btDesconectarTodo"));
        form.ui().showPreview(vista, form.programFile(kVistaPreviaPedidosCsv));
    } catch (const Error& e) {
        form.click(QStringLiteral("btDesconectarTodo"));
        form.showError(QStringLiteral("Error"), QStringLiteral("No se ha podido leer los pedidos:\r") + e.message());
    }
}

void registerOrderPreview(Form& form) {
    // The handler captures form by reference, so the form must outlive the control's events.
    form.on(QStringLiteral("btVistaPreviaPedidos"), ControlEvent::Click,
            [&form](const QString&) { btVistaPreviaPedidosClick(form); });
}

} // namespace brivon
