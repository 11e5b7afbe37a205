#include "orders/ErpOrder.h"

#include "form/Form.h"
#include "staging/AddressIds.h"
#include "staging/FormatsSelect.h"
#include "staging/SqlOrder.h"
#include "orders/WebCustomers.h"
#include "orders/DownloadContext.h"
#include "orders/OrderAmounts.h"
#include "orders/OrderTotals.h"
#include "orders/WebOrders.h"
#include "util/Errors.h"

#include <QHash>
#include <limits>

#include <cmath>

namespace brivon {

namespace {

QString t(const PedidoWeb& p, const char* column) { return p.texto(QString::fromLatin1(column)); }

// The checkout writes the customer's name as first name, a blank and last
// name, so an empty last name leaves a blank at its end, while it trims the
// delivery name: names and streets are compared without surrounding blanks.
QString sinBlancos(const PedidoWeb& p, const char* column) { return t(p, column).trimmed(); }

// Whether the order goes to the customer's own address.
bool aDireccionPrincipal(const PedidoWeb& p) {
    return sinBlancos(p, "delivery_name") == sinBlancos(p, "customers_name") &&
           sinBlancos(p, "delivery_street_address") == sinBlancos(p, "customers_street_address");
}

const Importe kCien = Importe::entero(100);

// A decimal of the shop, read as its text. A shop column wider than the
// usual decimal(15,4) may hold a number beyond what the ERP's amounts take:
// that is said as such, not as a text that is no number.
Importe importe(const QVariant& texto, const QString& que) {
    const QString t = texto.toString();
    const auto v = Importe::deTexto(t);
    if (v) return *v;
    bool numero = false;
    const double aproximado = t.trimmed().toDouble(&numero);
    if (numero && std::abs(aproximado) >= 9e14) throw Error(que + QStringLiteral(" es demasiado grande (") + t + u')');
    throw Error(que + QStringLiteral(" no es un número: \"") + t + QStringLiteral("\""));
}

// The ERP's payment methods have names of up to 35 characters: a longer web
// text names none (and is not sent, since the server would cut it).
constexpr qsizetype kNombreFormaPago = 35;

QVariant formaPago(Descarga& d, const QString& nombre) {
    const auto it = d.formasPago.constFind(nombre);
    if (it != d.formasPago.constEnd()) return *it;
    QVariant id = nombre.size() > kNombreFormaPago
                      ? QVariant()
                      : d.valorErp(QStringLiteral("select idformaspago from formaspago where nombre=:nombre"),
                                   {{"nombre", nombre}});
    d.formasPago.insert(nombre, id);
    return id;
}

// The customer's shop address row with this street that takes a new ERP
// delivery-address id. The customer's main address keeps its own id, which
// its customer row points to.
StoreResult filaDireccionNoPrincipal(Descarga& d, const QString& calle, qint64 cliente) {
    return d.consultaTienda(
        QStringLiteral("select address_book_id from address_book where trim(entry_street_address)=:calle and "
                       "customers_id=:cliente and address_book_id <> coalesce((select customers_default_address_id "
                       "from customers where customers_id=:cliente), 0)"),
        {{"calle", d.comoTienda(calle, QStringLiteral("address_book"), QStringLiteral("entry_street_address"))},
         {"cliente", cliente}});
}

QVariant nuloSiCero(qint64 v) { return v == 0 ? QVariant() : QVariant(v); }

// The delivery-address id of the order; 0 for the customer's own address.
qint64 DireccionEnvio(Descarga& d, const PedidoWeb& p, qint64 cliente) {
    const QString nombre = sinBlancos(p, "delivery_name");
    const QString calle = sinBlancos(p, "delivery_street_address");
    if (aDireccionPrincipal(p)) return 0;

    const QVariant erp = d.valorErp(
        QStringLiteral("select iddireccionesenvio from direccionesenvio where f_left(nombre,32) = :nombre or "
                       "direccion=:direccion"),
        {{"nombre", textoParaErp(nombre, 32)}, {"direccion", textoParaErp(calle, 64)}});
    if (erp.isNull()) {
        ProcedimientoErp& dir = d.procedimiento(QStringLiteral("PRINSERTARDIRECCIONENVIO"));
        for (const auto& [parametro, columna] : {std::pair{"PARNOMBRE", "delivery_name"},
                                                 {"PARDIRECCION", "delivery_street_address"},
                                                 {"PARLOCALIDAD", "delivery_city"},
                                                 {"PARCODIGOPOSTAL", "delivery_postcode"},
                                                 {"PARPROVINCIA", "delivery_state"},
                                                 {"PARPAIS", "delivery_country"}})
            dir.set(QString::fromLatin1(parametro), t(p, columna), QString::fromLatin1(columna));
        dir.set(QStringLiteral("PARFECHAALTA"), d.ahoraTienda());
        dir.set(QStringLiteral("PARCLIENTE"), cliente);
        dir.set(QStringLiteral("PARPRINCIPALSN"), 0);
        dir.execute();
        const qint64 nueva = dir.output(QStringLiteral("PARIDDIRECCIONENVIO")).toLongLong();
        const StoreResult fila = filaDireccionNoPrincipal(d, calle, cliente);
        if (!fila.isEmpty())
            d.ejecutarTienda(
                QStringLiteral("update address_book set address_book_id=:nueva where address_book_id=:vieja"),
                {{"nueva", nueva}, {"vieja", fila.value(0, 0)}});
        return nueva;
    }

    const StoreResult fila = d.consultaTienda(
        QStringLiteral("select address_book_id from address_book where trim(entry_street_address)=:calle and "
                       "customers_id=:cliente and trim(entry_firstname)=:nombre"),
        {{"calle", d.comoTienda(calle, QStringLiteral("address_book"), QStringLiteral("entry_street_address"))},
         {"cliente", cliente},
         {"nombre", d.comoTienda(nombre, QStringLiteral("address_book"), QStringLiteral("entry_firstname"))}});
    if (fila.isEmpty()) return 0;
    const qint64 encontrada = fila.value(0, 0).toLongLong();
    const StoreResult principal = d.consultaTienda(
        QStringLiteral("select customers_default_address_id from customers where customers_id=:cliente"),
        {{"cliente", cliente}});
    if (!principal.isEmpty() && !principal.value(0, 0).isNull() && principal.value(0, 0).toLongLong() == encontrada)
        return 0;
    return IdDireccionBrivon(encontrada);
}

qint64 Cabecera(Descarga& d, const PedidoWeb& p, qint64 cliente, qint64 direccion, const ImportesPedido& imp) {
    Form& f = d.form;
    ProcedimientoErp& cab = d.procedimiento(QStringLiteral("PRINSERTARPEDIDOSWEB"));
    const QVariant fecha = p.valor(QStringLiteral("date_purchased"));
    cab.set(QStringLiteral("PSERIE"), f.IdSerie);
    cab.set(QStringLiteral("PNUMERO"), QVariant());
    cab.set(QStringLiteral("PFECHA"),
            fecha.isNull() ? QVariant() : QVariant(fecha.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
    cab.set(QStringLiteral("PID_CLIENTE"), cliente);
    cab.set(QStringLiteral("PID_DIR_ENVIO"), nuloSiCero(direccion));
    cab.set(QStringLiteral("PID_TARIFA"), f.IdTarifa);
    cab.set(QStringLiteral("PREFERENCIA"), QString(QStringLiteral("Pedido Web: ") + QString::number(p.id())));
    const QVariant comentarios = p.valor(QStringLiteral("comments"));
    cab.set(QStringLiteral("PNOTA1"), comentarios.isNull() ? QVariant() : QVariant(comentarios.toString()),
            QStringLiteral("comments"));
    cab.set(QStringLiteral("PNOTA2"), QVariant());
    cab.set(QStringLiteral("PPOR_DTO1"), imp.porDto.real());
    cab.set(QStringLiteral("PDTO1"), imp.dto.real());
    cab.set(QStringLiteral("PGASTOS1"), imp.gastos.real());
    cab.set(QStringLiteral("PBASE_IMPONIBLE"), imp.base.real());
    cab.set(QStringLiteral("PIVA"), imp.iva.real());
    cab.set(QStringLiteral("PTOTAL"), imp.total.real());
    cab.set(QStringLiteral("PID_FORMA_PAGO"), formaPago(d, textoParaErp(t(p, "payment_method"))));
    cab.set(QStringLiteral("PFECHA_ALTA"), d.ahoraErp());
    cab.set(QStringLiteral("PEMPRESA"), f.IdEmpresa);
    cab.set(QStringLiteral("PALMACEN"), f.IdAlmacen);
    cab.set(QStringLiteral("PIDPEDIDOWEB"), p.id());
    cab.set(QStringLiteral("PPORTES"), imp.portes.real());
    cab.set(QStringLiteral("PFORMAENVIO"), imp.formaEnvio, QStringLiteral("title (ot_shipping)"));
    cab.execute();
    const QVariant id = cab.output(QStringLiteral("RIDPEDIDO"));
    if (id.isNull()) throw ErpError(QStringLiteral("PRINSERTARPEDIDOSWEB no ha devuelto el pedido."));
    return id.toLongLong();
}

void AgenteVenta(Descarga& d, qint64 pedido) {
    if (!d.form.rbAgenteVentaPedido.checked()) return;
    const QString agente = d.form.IdAgenteVentaPedidos;
    if (d.ejecutarErp(QStringLiteral("update agentespedidosventa set agenteventa=:agente where pedidoventa=:pedido"),
                      {{"agente", agente}, {"pedido", pedido}}) == 0)
        d.ejecutarErp(QStringLiteral("insert into  agentespedidosventa (pedidoventa,agenteventa,agenteprincipal) "
                                     "values (:pedido,:agente,1)"),
                      {{"pedido", pedido}, {"agente", agente}});
}

// The catalogue's formats select for one format: cut at its ordering, the
// format's condition goes in between.
QString consultaFormato(Form& f) {
    const QString sql = seleccionFormatos(f);
    const qsizetype orden = posicionOrdenFinal(sql);
    if (orden < 0) return sql + QStringLiteral(" and formatos.idformatos=:formato");
    return sql.left(orden) + QStringLiteral(" and formatos.idformatos=:formato ") + sql.mid(orden);
}

// Whether the ERP has the article; the answers are kept for the run.
bool articuloExiste(Descarga& d, qint64 articulo) {
    const auto it = d.articulos.constFind(articulo);
    if (it != d.articulos.constEnd()) return *it;
    const bool existe = !d.valorErp(QStringLiteral("select idarticulos from articulos where idarticulos = :articulo"),
                                    {{"articulo", articulo}})
                             .isNull();
    d.articulos.insert(articulo, existe);
    return existe;
}

// How much of an option value's name the shop's order lines hold: all of it,
// unless the shop's orders_products_attributes column is narrower than its
// names (the checkout of a lax shop cuts them there). Read once per run.
qint64 anchoValorPedido(Descarga& d) {
    if (!d.anchoValorPedido) {
        const StoreResult r = d.consultaTienda(QStringLiteral(
            "select character_maximum_length from information_schema.columns where table_schema = database() and "
            "table_name = 'orders_products_attributes' and column_name = 'products_options_values'"));
        const QVariant ancho = r.isEmpty() ? QVariant() : r.value(0, 0);
        d.anchoValorPedido = ancho.isNull() ? std::numeric_limits<int>::max() : ancho.toLongLong();
    }
    return *d.anchoValorPedido;
}

// The format value ids of the order's lines that carry one, by line: the
// ordered value text is the option value's name as far as the column holds it.
QHash<qint64, qint64> formatosDeLineas(Descarga& d, qint64 ordersId) {
    const StoreResult r = d.consultaTienda(
        QStringLiteral(
            "select orders_products_attributes.orders_products_id,products_options_values.products_options_values_id "
            "from orders_products_attributes left join products_options_values on "
            "orders_products_attributes.products_options_values=left(products_options_values.products_options_values_"
            "name,:ancho) left join orders_products on "
            "orders_products.orders_products_id=orders_products_attributes.orders_products_id left join "
            "products_attributes on products_attributes.options_values_id=products_options_values.products_options_"
            "values_id and products_attributes.products_id=orders_products.products_id where "
            "orders_products_attributes.orders_id=:pedido and products_attributes.options_values_id is not null "
            "order by orders_products_attributes.orders_products_attributes_id"),
        {{"pedido", ordersId}, {"ancho", anchoValorPedido(d)}});
    QHash<qint64, qint64> formatos;
    for (const Row& row : r.rows()) {
        const qint64 linea = row.value(0).toLongLong();
        if (!formatos.contains(linea)) formatos.insert(linea, row.value(1).toLongLong());
    }
    return formatos;
}

// One order line's values as the ERP takes them; Error with the reason when
// the ERP cannot take the line.
struct Linea {
    QVariant cantidad, precio, importe, cuotaIva, cantidadFormato = 0.0, unidadesFormato = 0.0, formato;
};

Linea valoresLinea(Descarga& d, const Row& fila, const QHash<qint64, qint64>& formatos) {
    const qint64 articulo = fila.value(1).toLongLong();
    if (!articuloExiste(d, articulo)) throw Error(QStringLiteral("el artículo no existe en Brivon SQL"));
    const Importe q = importe(fila.value(2), QStringLiteral("la cantidad"));
    const Importe precio = importe(fila.value(3), QStringLiteral("el precio"));
    const Importe iva = importe(fila.value(4), QStringLiteral("el IVA"));
    if (q.negativo()) throw Error(QStringLiteral("la cantidad es negativa (") + q.texto() + u')');
    if (precio.negativo()) throw Error(QStringLiteral("el precio es negativo (") + precio.texto() + u')');
    if (iva.negativo()) throw Error(QStringLiteral("el IVA es negativo (") + iva.texto() + u')');

    Linea l;
    const auto formato = formatos.constFind(fila.value(0).toLongLong());
    if (formato == formatos.constEnd()) {
        const Importe importeLinea = q.por(precio);
        l.cantidad = q.real();
        l.precio = precio.real();
        l.importe = importeLinea.real();
        l.cuotaIva = importeLinea.por(iva).entre(kCien).real();
        return l;
    }
    Form& f = d.form;
    l.formato = *formato;
    l.cantidadFormato = q.real();
    const QList<QVariantList> filas = d.filasErp(consultaFormato(f), {{"formato", *formato}});
    const auto u = filas.isEmpty() ? std::nullopt : Importe::deValor(filas.first().value(3));
    const auto pf = filas.isEmpty() ? std::nullopt : Importe::deValor(filas.first().value(6));
    // A format the select does not return passes no units and no price.
    if (!u || !pf) return l;
    const Importe cantidad = u->por(q);
    const Importe importeLinea = cantidad.por(*pf);
    l.cantidad = cantidad.real();
    l.precio = pf->real();
    l.importe = importeLinea.real();
    l.cuotaIva = importeLinea.por(iva).entre(kCien).real();
    l.unidadesFormato = u->real();
    return l;
}

// The line and its article, so that a person finds it in the order.
QString enLinea(int numero, const Row& fila) {
    return QStringLiteral("línea %1 (artículo %2): ").arg(numero).arg(fila.value(1).toString());
}

void Lineas(Descarga& d, qint64 ordersId, const StoreResult& lineas, qint64 pedido) {
    Form& f = d.form;
    const QHash<qint64, qint64> formatos = formatosDeLineas(d, ordersId);
    int numero = 0;
    for (const Row& fila : lineas.rows()) {
        ++numero;
        try {
            const Linea v = valoresLinea(d, fila, formatos);
            ProcedimientoErp& l = d.procedimiento(QStringLiteral("PRINSERTARLINEAPEDIDOWEB"));
            l.set(QStringLiteral("PARNUMEROLINEA"), numero);
            l.set(QStringLiteral("PARNOMBRE"), QStringLiteral(""));
            l.set(QStringLiteral("PARCANTIDADPEDIDASTOCK1"), v.cantidad);
            l.set(QStringLiteral("PARPRECIO"), v.precio);
            l.set(QStringLiteral("PARPRECIODIVISA"), v.precio);
            l.set(QStringLiteral("PARPORCENTAJEIVA"), importe(fila.value(4), QStringLiteral("el IVA")).real());
            l.set(QStringLiteral("PARIMPORTEIVA"), v.cuotaIva);
            for (const char* amount : {"PARIMPORTEBRUTO", "PARBASEIMPONIBLE", "PARIMPORTELINEA", "PARBASECOMISION"})
                l.set(QString::fromLatin1(amount), v.importe);
            l.set(QStringLiteral("PARCANTIDADFORMATO"), v.cantidadFormato);
            l.set(QStringLiteral("PARUNIDADESFORMATOSTOCK1"), v.unidadesFormato);
            l.set(QStringLiteral("PARCANTIDADALBARANARSTOCK1"), v.cantidad);
            for (const char* cero : {"PARCANTIDADPEDIDASTOCK2",
                                     "PARCANTIDADSERVIDASTOCK1",
                                     "PARCANTIDADSERVIDASTOCK2",
                                     "PARPORCENTAJERECARGO",
                                     "PARDESCUENTO1",
                                     "PARDESCUENTO2",
                                     "PARDESCUENTO3",
                                     "PARPORCENTAJEDESCUENTOS",
                                     "PARIMPORTEDESCUENTOS",
                                     "PARIMPORTERECARGO",
                                     "PARIMPORTECOMISIONES",
                                     "PARUNIDADESFORMATOSTOCK2",
                                     "PARCANTIDADCAJAS",
                                     "PARUNIDADESCAJA",
                                     "PARNUMEROBULTOS",
                                     "PARUNIDADESSUELTAS",
                                     "PARPRECIOMEDIOCOSTE",
                                     "PARPORCENTAJEMINMARGEN",
                                     "PARLARGO",
                                     "PARANCHO",
                                     "PARALTO",
                                     "PARUNIDADES",
                                     "PARCANTIDADALBARANARSTOCK2",
                                     "PARCANTIDADCANCELADASTOCK1",
                                     "PARCANTIDADCANCELADASTOCK2"})
                l.set(QString::fromLatin1(cero), 0.0);
            l.set(QStringLiteral("PARESTADO"), QStringLiteral("P"));
            l.set(QStringLiteral("PARPEDIDOVENTA"), pedido);
            l.set(QStringLiteral("PARARTICULO"), fila.value(1));
            l.set(QStringLiteral("PARALMACEN"), f.IdAlmacen);
            l.set(QStringLiteral("PARFORMATO"), v.formato);
            l.set(QStringLiteral("PARTIPODIMENSIONARTICULO"), QStringLiteral("A"));
            l.execute();
        } catch (const ErpError& e) {
            throw ErpError(enLinea(numero, fila) + e.message());
        } catch (const Error& e) {
            throw Error(enLinea(numero, fila) + e.message());
        }
    }
}

} // namespace

// The ERP promises no key of its orders, only the web order's id and the
// series: an order of another series (or entered by hand elsewhere) with the
// same web id is not this download's.
bool PedidoErpExistente(Descarga& d, qint64 ordersId) {
    return !d.valorErp(QStringLiteral("select first 1 idpedidoweb from pedidosventa where idpedidoweb = :pedido and "
                                      "seriedocumento = :serie"),
                       {{"pedido", ordersId}, {"serie", d.form.IdSerie}})
                .isNull();
}

qint64 CrearPedidoBrivon(Descarga& d, const PedidoWeb& p, qint64 cliente) {
    // Only a whole order is entered: one the checkout left half-written stays
    // at status 1 for the staff to mend.
    const StoreResult lineas = leerLineasPedido(d, p.id());
    const ImportesPedido importes = importesPedido(d, p.id(), lineas, d.form.rb41.checked());
    const qint64 direccion = DireccionEnvio(d, p, cliente);
    const qint64 pedido = Cabecera(d, p, cliente, direccion, importes);
    AgenteVenta(d, pedido);
    Lineas(d, p.id(), lineas, pedido);
    // After the lines, which name a faulty line of their own more precisely.
    comprobarPedidoEntero(importes);
    ProcedimientoErp& recalculo = d.procedimiento(QStringLiteral("PRCALCULOPEDIDOVENTA"));
    recalculo.set(QStringLiteral("PARPEDIDOVENTA"), pedido);
    recalculo.execute();
    return pedido;
}

// The ERP order's own delivery address is not readable through what the ERP
// promises; the address the earlier run created is the customer's ERP address
// with the order's street (the newest, should there be several).
void RecuperarDireccionEnvio(Descarga& d, const PedidoWeb& p, qint64 cliente) {
    const QString calle = sinBlancos(p, "delivery_street_address");
    if (aDireccionPrincipal(p)) return;
    const QVariant dir =
        d.valorErp(QStringLiteral("select max(iddireccionesenvio) from direccionesenvio where cliente = :cliente and "
                                  "direccion = :direccion"),
                   {{"cliente", cliente}, {"direccion", textoParaErp(calle, 64)}});
    if (dir.isNull()) return;
    const qint64 erp = dir.toLongLong();
    const StoreResult fila = filaDireccionNoPrincipal(d, calle, cliente);
    if (fila.isEmpty()) return;
    const qint64 tienda = fila.value(0, 0).toLongLong();
    if (tienda == erp || tienda == IdDireccionPrincipal(QString::number(erp)) || IdDireccionBrivon(tienda) != tienda)
        return;
    d.ejecutarTienda(QStringLiteral("update address_book set address_book_id=:nueva where address_book_id=:vieja"),
                     {{"nueva", erp}, {"vieja", tienda}});
}

void MarcarPedidoDescargado(Descarga& d, qint64 ordersId) {
    // On tables that cannot roll back, the history line goes first and only
    // once: a failure between the two writes leaves the order at status 1,
    // for the next run to mark without a second line.
    const bool conLinea =
        d.tiendaSinTransacciones &&
        !d.consultaTienda(QStringLiteral("select orders_status_id from orders_status_history where orders_id=:pedido "
                                         "and orders_status_id=2 and comments=\"Pasado a almacén.\""),
                          {{"pedido", ordersId}})
             .isEmpty();
    if (!conLinea)
        d.ejecutarTienda(
            QStringLiteral("insert into orders_status_history (orders_id,orders_status_id,date_added,customer_notified,"
                           "comments) values (:pedido,2,:ahora,0,\"Pasado a almacén.\")"),
            {{"pedido", ordersId}, {"ahora", d.ahoraTienda()}});
    d.PedidosNuevos += int(d.ejecutarTienda(
        QStringLiteral("update orders set orders_status=2, last_modified=:ahora where orders_id=:pedido"),
        {{"ahora", d.ahoraTienda()}, {"pedido", ordersId}}));
}

} // namespace brivon
