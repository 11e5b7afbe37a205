#include "orders/OrderDownload.h"

#include "clients/erp/ErpDb.h"
#include "clients/store/StoreDb.h"
#include "form/EngineWarnings.h"
#include "form/ErrorLog.h"
#include "form/Form.h"
#include "form/ShopWriter.h"
#include "ini/TextListFile.h"
#include "orders/WebCustomers.h"
#include "orders/DownloadContext.h"
#include "orders/OrderStates.h"
#include "orders/ErpOrder.h"
#include "orders/WebOrders.h"
#include "util/Errors.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <optional>

namespace brivon {

namespace {

const QString kErrorAntes = QStringLiteral("Se ha producido un error antes de empezar con el envío.\r");
const QString kErrorRecepcion = QStringLiteral("Se ha producido un error en la recepción de los pedidos.\r");

std::optional<QString> faltaSeleccion(const Form& f) {
    if (f.IdSerie.isEmpty()) return QStringLiteral("Falta serie de facturación.");
    if (f.IdEmpresa.isEmpty()) return QStringLiteral("Falta empresa.");
    if (f.cbClientesAutomaticos.checked()) {
        if (f.IdRegimenIVA.isEmpty()) return QStringLiteral("Falta régimen IVA para cliente.");
        if (f.IdTarifaCliente.isEmpty()) return QStringLiteral("Falta tarifa para cliente.");
        if (f.IdFormaPago.isEmpty()) return QStringLiteral("Falta forma de pago para cliente.");
    }
    return std::nullopt;
}

void deshacer(Descarga& d) noexcept {
    try {
        if (d.erp.isOpen() && d.erp.inTransaction()) d.erp.rollback();
    } catch (const std::exception&) {
        // A lost attachment ends its transaction on the server.
    }
    try {
        if (d.store.inTransaction()) d.store.rollback();
    } catch (const std::exception&) {
        // Likewise for a lost shop connection.
    }
}

// Whether both databases still answer: an order's own failure leaves them
// usable, a lost connection does not, and then the run cannot go on.
bool conexionesVivas(Descarga& d) {
    try {
        d.store.query(QStringLiteral("select 1"));
        ErpQuery q = d.erp.query(QStringLiteral("select 1 from rdb$database"));
        q.open();
        q.next();
        q.close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Each order starts with a savepoint in both databases, so that a failed
// order is undone alone while the orders before it in the batch stay.
void marcarPunto(Descarga& d) {
    if (!d.store.inTransaction()) d.store.begin();
    d.store.exec(QStringLiteral("savepoint pedido"));
    d.erp.execute(QStringLiteral("savepoint pedido"));
}

bool volverAlPunto(Descarga& d) noexcept {
    try {
        d.store.exec(QStringLiteral("rollback to savepoint pedido"));
        d.erp.execute(QStringLiteral("rollback to savepoint pedido"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The ERP first: should the shop's commit fail, the next run finds the ERP
// orders by their web order ids and only marks the web orders.
void confirmarLote(Descarga& d) {
    if (d.erp.inTransaction()) d.confirmarErp();
    if (d.store.inTransaction()) d.confirmarTienda();
    d.registro << d.cambiosLote;
    d.cambiosLote.clear();
}

// The shop tables the download writes (a customer's new id reaches all of them).
const QStringList kTablasDescarga = {QStringLiteral("orders"),
                                     QStringLiteral("orders_status_history"),
                                     QStringLiteral("customers"),
                                     QStringLiteral("address_book"),
                                     QStringLiteral("customers_info"),
                                     QStringLiteral("customers_basket"),
                                     QStringLiteral("customers_basket_attributes"),
                                     QStringLiteral("products_notifications"),
                                     QStringLiteral("reviews"),
                                     QStringLiteral("whos_online"),
                                     QStringLiteral("customers_points_pending")};

// One web order inside the current batch.
void DescargarPedido(Descarga& d, qint64 ordersId) {
    d.pedidoActual = ordersId;
    d.cambiosPedido.clear();
    const auto pedido = leerPedidoWeb(d, ordersId);
    if (!pedido) return; // another run took it since the list was read
    // An ERP order already made for this web order: a run cut short between
    // its two commits entered it, and this run completes what that one did.
    const bool existente = PedidoErpExistente(d, ordersId);
    qint64 cliente = pedido->cliente();
    if (d.form.cbClientesAutomaticos.checked()) cliente = PasoCliente(d, *pedido, existente);
    if (existente) RecuperarDireccionEnvio(d, *pedido, cliente);
    else CrearPedidoBrivon(d, *pedido, cliente);
    MarcarPedidoDescargado(d, ordersId);
    d.cambiosLote << d.cambiosPedido;
}

void CrearPedidosBrivon(Descarga& d, const QList<qint64>& pedidos) {
    Form& f = d.form;
    QElapsedTimer reloj;
    reloj.start();
    int enLote = 0;
    for (const qint64 id : pedidos) {
        marcarPunto(d);
        try {
            DescargarPedido(d, id);
            ++enLote;
        } catch (const std::exception& e) {
            if (!volverAlPunto(d) || !conexionesVivas(d)) {
                deshacer(d);
                throw;
            }
            // A customer registered for the order went back with it: the next
            // code is read from the ERP again.
            d.ultimoCodigoLeido = false;
            const QString linea =
                QStringLiteral("El pedido ") + QString::number(id) + QStringLiteral(" ha fallado: ") + errorText(e);
            d.fallos << linea;
            // The log holds one message a line.
            d.registro << logLine(linea);
        }
        if (enLote >= Descarga::pedidosPorLote || reloj.elapsed() >= Descarga::msPorLote) {
            confirmarLote(d);
            enLote = 0;
            reloj.restart();
        }
        f.Pedidos2.setPosition(f.Pedidos2.position() + 1);
        f.ui().processEvents();
    }
    confirmarLote(d);
}

// The orders' log beside the transfer run's, with the lines of the last
// download: a transfer run, which a timer starts right after the download,
// begins its own log anew and would drop them.
void guardarRegistro(Form& f, const QStringList& lineas) { writeTextList(f.programFile(kOrdersErrorLogFile), lineas); }

void pasoGauge(Form& f) {
    f.Pedidos1.setPosition(f.Pedidos1.position() + 1);
    if (f.Pedidos2.maximum() == 0) {
        f.Pedidos2.setMaximum(1);
        f.Pedidos2.setPosition(1);
    }
    f.ui().processEvents();
}

void descargar(Form& f) {
    if (ShopWriter::refusedHere(f)) return;
    f.click(QStringLiteral("btDesconectarTodo"));
    f.click(QStringLiteral("btConectarTodo"));
    PrepararIndicadoresPedidos(f);
    if (const auto falta = faltaSeleccion(f)) {
        f.showMessage(*falta);
        return;
    }
    Descarga d(f);
    int EtapaDescarga = 0;
    // One writer at a time per shop, whatever process and program: held
    // until the failure handler has rolled back.
    std::optional<ShopWriter> cerrojo;
    NonTransactionalTables sinTransacciones;
    bool conRegistro = false;
    try {
        cerrojo.emplace(f, RunHistory::processName(QStringLiteral("btDescPed")));
        if (!cerrojo->taken()) return;
        sinTransacciones = nonTransactionalTables(d.store, kTablasDescarga);
        d.tiendaSinTransacciones = !sinTransacciones.empty();
        // From here on the run leaves its lines in the orders' own log.
        conRegistro = true;
        if (f.cbPendientes.down()) {
            f.lblPedidos1.setText(QStringLiteral("Cabeceras de pedidos."));
            f.lblPedidos2.setText(QStringLiteral("Líneas de pedidos."));
            f.Pedidos2.setPosition(0);
            EtapaDescarga = 1;
            const QList<qint64> pedidos = pedidosDescargables(d);
            f.Pedidos2.setMaximum(int(pedidos.size()));
            CrearPedidosBrivon(d, pedidos);
            pasoGauge(f);
        }
        if (f.cbEstado.down()) {
            f.lblPedidos1.setText(QStringLiteral("Actualizando estados."));
            f.lblPedidos2.setText(QStringLiteral("Realizando proceso."));
            f.Pedidos2.setPosition(0);
            EtapaDescarga = 1;
            d.store.begin();
            ActualizarEstadosWeb(d);
            confirmarLote(d);
            pasoGauge(f);
        }
        cerrojo.reset();
        guardarRegistro(f, d.registro);
        f.history().summary(QStringLiteral("Pedidos: %1 nuevos, %2 actualizados; %3: %4 líneas")
                                .arg(d.PedidosNuevos)
                                .arg(d.PedidosActualizados)
                                .arg(kOrdersErrorLogFile)
                                .arg(d.registro.size()));
        if (!d.fallos.isEmpty()) {
            f.lblPedidos1.setText(QStringLiteral("Error producido en el traspaso de procesos."));
            f.lblPedidos2.setText(QStringLiteral("Error producido en el traspaso de subprocesos."));
            QString texto = kErrorRecepcion + d.fallos.join(QStringLiteral("\r"));
            // The shop's part of a failed order is not undone on such tables.
            if (!sinTransacciones.empty()) texto += QStringLiteral("\r") + avisoFalloSinTransacciones(sinTransacciones);
            f.showError(QStringLiteral("Error"), texto);
            return;
        }
        f.lblPedidos1.setText(QStringLiteral("Traspaso de procesos finalizado correctamente."));
        f.lblPedidos2.setText(QStringLiteral("Traspaso de subprocesos finalizado correctamente."));
        if (!f.cbTempo.checked() && !f.cbTempo2.checked())
            f.showInfo(QStringLiteral("Correcto"),
                       QStringLiteral("Los pedidos han sido descargados correctamente:\r\rPedidos: Nuevos: ") +
                           QString::number(d.PedidosNuevos) + QStringLiteral(", Actualizados: ") +
                           QString::number(d.PedidosActualizados));
    } catch (const std::exception& e) {
        deshacer(d);
        cerrojo.reset();
        if (conRegistro) {
            d.registro << logLine(errorText(e));
            try {
                guardarRegistro(f, d.registro);
            } catch (const Error&) {
                // The error box below matters more than the log file.
            }
        }
        f.lblPedidos1.setText(QStringLiteral("Error producido en el traspaso de procesos."));
        f.lblPedidos2.setText(QStringLiteral("Error producido en el traspaso de subprocesos."));
        QString texto = (EtapaDescarga == 0 ? kErrorAntes : kErrorRecepcion) + errorText(e);
        if (EtapaDescarga != 0 && !sinTransacciones.empty())
            texto += QStringLiteral("\r") + avisoFalloSinTransacciones(sinTransacciones) +
                     QStringLiteral(" Los pedidos ya pasados a Brivon SQL quedan marcados en la tienda; "
                                    "los demás se descargarán en la próxima ejecución.");
        f.showError(QStringLiteral("Error"), texto);
    }
}

} // namespace

void PrepararIndicadoresPedidos(Form& f) {
    f.Pedidos1.setMaximum(0);
    f.Pedidos2.setMaximum(0);
    f.Pedidos1.setPosition(0);
    f.Pedidos2.setPosition(0);
    int procesos = 0;
    if (f.cbPendientes.down()) ++procesos;
    if (f.cbEstado.down()) ++procesos;
    f.Pedidos1.setMaximum(procesos);
}

void btDescPedClick(Form& form) {
    // A second click while a run lets the window process events, or a timer
    // firing meanwhile, must not start a second run on the same connections.
    static QSet<const Form*> enCurso;
    if (enCurso.contains(&form)) {
        form.showMessage(QStringLiteral("Ya hay una descarga de pedidos en curso."));
        return;
    }
    enCurso.insert(&form);
    const auto fin = qScopeGuard([&form] { enCurso.remove(&form); });
    descargar(form);
}

void registerOrders(Form& form) {
    form.on(QStringLiteral("btDescPed"), ControlEvent::Click, [&form](const QString&) { btDescPedClick(form); });
}

} // namespace brivon
