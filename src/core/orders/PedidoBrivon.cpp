/*
 * Enters one web order in the ERP as a sales order and keeps the shop in step with it.
 * CrearPedidoBrivon runs the fixed order of steps: the delivery address first, because the header
 * needs its id; then the header through PRINSERTARPEDIDOSWEB, which returns the order id that the
 * agent row and the lines need; and PRCALCULOPEDIDOVENTA last, after every line exists. Descarga
 * carries the state shared across a run: the shipping VAT rate and payment-method ids read once,
 * the ERP procedures, and the PedidosNuevos counter. PedidoErpExistente and
 * RecuperarDireccionEnvio serve orders an earlier run already entered. MarcarPedidoDescargado
 * moves the web order to status 2.
 */
#include "orders/PedidoBrivon.h"

#include "form/Form.h"
#include "orders/ClientesWeb.h"
#include "orders/Descarga.h"
#include "orders/PedidosWeb.h"
#include "util/Errors.h"

#include <QHash>
#include <cmath>

namespace brivon {

namespace {

// Rounds half away from zero to four decimals: 12.34567 becomes 123456.7, then 123457, then
// 12.3457.
double redondeo4(double v) { return std::round(v * 10000.0) / 10000.0; }

QString t(const PedidoWeb& p, const char* column) { return p.texto(QString::fromLatin1(column)); }

// The web order's total lines by class: the first line of each class.
struct Totales {
    QHash<QString, std::pair<double, QString>> porClase;
    std::optional<std::pair<double, QString>> de(const char* clase) const {
        const auto it = porClase.constFind(QString::fromLatin1(clase));
        if (it == porClase.constEnd()) return std::nullopt;
        return *it;
    }
    double valor(const char* clase) const {
        const auto v = de(clase);
        return v ? v->first : 0.0;
    }
};

// Rows come ordered by orders_total_id, so "first" means the lowest id. A second line of the same
// class, a second ot_tax for instance, is ignored.
Totales leerTotales(Descarga& d, qint64 ordersId) {
    Totales totales;
    const StoreResult r = d.consultaTienda(
        QStringLiteral("select class, value, title from orders_total where orders_id=:pedido order by orders_total_id"),
        {{"pedido", ordersId}});
    for (const Row& row : r.rows()) {
        const QString clase = row.value(0).toString();
        if (!totales.porClase.contains(clase))
            totales.porClase.insert(clase, {row.value(1).toDouble(), row.value(2).toString()});
    }
    return totales;
}

// The company's VAT rate for shipping, read once per run.
double tipoIvaPortes(Descarga& d) {
    // The flag is set even when the query gives null, so a company without a shipping rate is
    // queried once. After that it fails on every call without asking again.
    if (!d.tipoIvaPortesLeido) {
        // The right join on empresas returns the company's row with a null rate when its ivaportes
        // matches no tablaiva row, and that null leaves tipoIvaPortes empty.
        const QVariant v = d.valorErp(QStringLiteral("select tablaiva.porcentajeiva \rfrom tablaiva \r  right join empresas "
                                                     "\r    on empresas.ivaportes = tablaiva.idtablaiva \rwhere "
                                                     "empresas.idempresas = :empresa"),
                                      {{"empresa", d.form.IdEmpresa}});
        if (!v.isNull()) d.tipoIvaPortes = v.toDouble();
        d.tipoIvaPortesLeido = true;
    }
    if (!d.tipoIvaPortes)
        throw Error(QStringLiteral("La empresa ") + d.form.IdEmpresa +
                    QStringLiteral(" no tiene un tipo de IVA para los portes."));
    return *d.tipoIvaPortes;
}

// The ERP's payment methods have names of up to 35 characters: a longer web
// text names none (and is not sent, since the server would cut it).
constexpr qsizetype kNombreFormaPago = 35;

// Both found ids and misses are cached by the text as passed in. A name seen again in the same run
// never reaches the ERP, and an unknown one stays null.
QVariant formaPago(Descarga& d, const QString& nombre) {
    const auto it = d.formasPago.constFind(nombre);
    if (it != d.formasPago.constEnd()) return *it;
    const QVariant id =
        nombre.size() > kNombreFormaPago
            ? QVariant()
            : d.valorErp(QStringLiteral("select idformaspago from formaspago where nombre=:nombre"), {{"nombre", nombre}});
    d.formasPago.insert(nombre, id);
    return id;
}

// The customer's shop address row with this street that takes a new ERP
// delivery-address id. The customer's main address keeps its own id, which
// its customer row points to.
StoreResult filaDireccionNoPrincipal(Descarga& d, const QString& calle, qint64 cliente) {
    // The coalesce to 0 makes a customer without a default address exclude nothing, since no
    // address row has id 0.
    return d.consultaTienda(
        QStringLiteral("select address_book_id from address_book where entry_street_address=:calle and "
                       "customers_id=:cliente and address_book_id <> coalesce((select customers_default_address_id "
                       "from customers where customers_id=:cliente), 0)"),
        {{"calle", calle}, {"cliente", cliente}});
}

QVariant nuloSiCero(qint64 v) { return v == 0 ? QVariant() : QVariant(v); }

// The delivery-address id of the order; 0 for the customer's own address.
qint64 DireccionEnvio(Descarga& d, const PedidoWeb& p, qint64 cliente) {
    const QString nombre = t(p, "delivery_name");
    const QString calle = t(p, "delivery_street_address");
    // Delivering to the customer's own name and street needs no delivery address. The header then
    // receives null for it through nuloSiCero.
    if (nombre == t(p, "customers_name") && calle == t(p, "customers_street_address")) return 0;

    // The name is compared on its first 32 characters and the street on up to 64, as textoParaErp
    // cuts them, and either match counts as found.
    const QVariant erp = d.valorErp(
        QStringLiteral("select iddireccionesenvio from direccionesenvio where f_left(nombre,32) = :nombre or "
                       "direccion=:direccion"),
        {{"nombre", textoParaErp(nombre, 32)}, {"direccion", textoParaErp(calle, 64)}});
    if (erp.isNull()) {
        // No ERP address matches, so a new non-main address is created for this customer from the
        // order's delivery fields.
        ProcedimientoErp& dir = d.procedimiento(QStringLiteral("PRINSERTARDIRECCIONENVIO"));
        dir.set(QStringLiteral("PARNOMBRE"), nombre);
        dir.set(QStringLiteral("PARDIRECCION"), calle);
        dir.set(QStringLiteral("PARLOCALIDAD"), t(p, "delivery_city"));
        dir.set(QStringLiteral("PARCODIGOPOSTAL"), t(p, "delivery_postcode"));
        dir.set(QStringLiteral("PARPROVINCIA"), t(p, "delivery_state"));
        dir.set(QStringLiteral("PARPAIS"), t(p, "delivery_country"));
        dir.set(QStringLiteral("PARFECHAALTA"), d.ahoraTienda());
        dir.set(QStringLiteral("PARCLIENTE"), cliente);
        dir.set(QStringLiteral("PARPRINCIPALSN"), 0);
        dir.execute();
        const qint64 nueva = dir.output(QStringLiteral("PARIDDIRECCIONENVIO")).toLongLong();
        // The customer's non-main shop row with this street takes the new ERP id as its
        // address_book_id, so shop and ERP ids agree afterwards. Without such a row the shop is
        // left unchanged.
        const StoreResult fila = filaDireccionNoPrincipal(d, calle, cliente);
        if (!fila.isEmpty())
            d.ejecutarTienda(QStringLiteral("update address_book set address_book_id=:nueva where address_book_id=:vieja"),
                             {{"nueva", nueva}, {"vieja", fila.value(0, 0)}});
        return nueva;
    }

    // An address already in the ERP is looked for in the shop by street, customer and first name;
    // when the shop has no such row the order gets no delivery address.
    const StoreResult fila = d.consultaTienda(
        QStringLiteral("select address_book_id from address_book where entry_street_address=:calle and "
                       "customers_id=:cliente and entry_firstname=:nombre"),
        {{"calle", calle}, {"cliente", cliente}, {"nombre", nombre}});
    if (fila.isEmpty()) return 0;
    const qint64 encontrada = fila.value(0, 0).toLongLong();
    const StoreResult principal = d.consultaTienda(
        QStringLiteral("select customers_default_address_id from customers where customers_id=:cliente"),
        {{"cliente", cliente}});
    // A match that is the customer's default address stands for the customer's own address, so 0
    // is returned.
    if (!principal.isEmpty() && !principal.value(0, 0).isNull() && principal.value(0, 0).toLongLong() == encontrada)
        return 0;
    return direccionEnvioErp(encontrada);
}

qint64 Cabecera(Descarga& d, const PedidoWeb& p, qint64 cliente, qint64 direccion) {
    Form& f = d.form;
    const Totales tot = leerTotales(d, p.id());
    // With rb41 checked the shop's charges include VAT, and sinIva takes the shipping rate out of
    // each. At 21%, shipping of 12.10 becomes 12.10 / 1.21 = 10.0. Unchecked, values are only
    // rounded to four decimals.
    const bool conIva = f.rb41.checked();
    auto sinIva = [&](double v) { return conIva ? redondeo4(v / (1.0 + tipoIvaPortes(d) / 100.0)) : redondeo4(v); };

    const double subtotal = tot.valor("ot_subtotal");
    double portes = 0;
    QVariant formaEnvio;
    if (const auto envio = tot.de("ot_shipping")) {
        portes = sinIva(envio->first);
        formaEnvio = envio->second.left(25);
    }
    // Each charge is converted only when its line exists, so an order without charges never needs
    // the company's shipping rate and cannot fail for lack of one.
    const double cargo = tot.de("ot_fixed_payment_chg") ? sinIva(tot.valor("ot_fixed_payment_chg")) : 0.0;
    const double recargo = tot.de("ot_loworderfee") ? sinIva(tot.valor("ot_loworderfee")) : 0.0;
    double dto = 0, porDto = 0;
    if (const auto pago = tot.de("ot_payment")) {
        // The percentage divides by the subtotal, so a zero subtotal is refused rather than
        // divided by. A discount of -5 on a subtotal of 100 gives -5%.
        if (subtotal == 0)
            throw Error(QStringLiteral("El pedido tiene un descuento por forma de pago y no tiene subtotal."));
        dto = pago->first;
        porDto = dto * 100.0 / subtotal;
    }

    ProcedimientoErp& cab = d.procedimiento(QStringLiteral("PRINSERTARPEDIDOSWEB"));
    const QVariant fecha = p.valor(QStringLiteral("date_purchased"));
    cab.set(QStringLiteral("PSERIE"), f.IdSerie);
    cab.set(QStringLiteral("PNUMERO"), QVariant());
    // The purchase date goes as dd/MM/yyyy hh:mm:ss text, and a null date as null.
    cab.set(QStringLiteral("PFECHA"), fecha.isNull() ? QVariant()
                                                      : QVariant(fecha.toDateTime().toString(
                                                            QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
    cab.set(QStringLiteral("PID_CLIENTE"), cliente);
    cab.set(QStringLiteral("PID_DIR_ENVIO"), nuloSiCero(direccion));
    cab.set(QStringLiteral("PID_TARIFA"), f.IdTarifa);
    cab.set(QStringLiteral("PREFERENCIA"), QStringLiteral("Pedido Web: ") + QString::number(p.id()));
    const QVariant comentarios = p.valor(QStringLiteral("comments"));
    cab.set(QStringLiteral("PNOTA1"), comentarios.isNull() ? QVariant() : QVariant(textoParaErp(comentarios.toString())));
    cab.set(QStringLiteral("PNOTA2"), QVariant());
    cab.set(QStringLiteral("PPOR_DTO1"), porDto);
    cab.set(QStringLiteral("PDTO1"), dto);
    cab.set(QStringLiteral("PGASTOS1"), cargo + recargo);
    // The base adds the subtotal and the converted shipping and charges. The VAT and the total are
    // the shop's first ot_tax and ot_total lines as they stand.
    cab.set(QStringLiteral("PBASE_IMPONIBLE"), subtotal + portes + cargo + recargo);
    cab.set(QStringLiteral("PIVA"), tot.valor("ot_tax"));
    cab.set(QStringLiteral("PTOTAL"), tot.valor("ot_total"));
    // The payment method is looked up by the web text as textoParaErp makes it; an unknown one
    // sends null.
    cab.set(QStringLiteral("PID_FORMA_PAGO"), formaPago(d, textoParaErp(t(p, "payment_method"))));
    cab.set(QStringLiteral("PFECHA_ALTA"), d.ahoraErp());
    cab.set(QStringLiteral("PEMPRESA"), f.IdEmpresa);
    cab.set(QStringLiteral("PALMACEN"), f.IdAlmacen);
    cab.set(QStringLiteral("PIDPEDIDOWEB"), p.id());
    cab.set(QStringLiteral("PPORTES"), portes);
    cab.set(QStringLiteral("PFORMAENVIO"), formaEnvio);
    cab.execute();
    const QVariant id = cab.output(QStringLiteral("RIDPEDIDO"));
    // A null id is an error, so callers never receive 0 as an order id.
    if (id.isNull()) throw ErpError(QStringLiteral("PRINSERTARPEDIDOSWEB no ha devuelto el pedido."));
    return id.toLongLong();
}

void AgenteVenta(Descarga& d, qint64 pedido) {
    // The agent row is written only when the form asks for an agent per order.
    if (!d.form.rbAgenteVentaPedido.checked()) return;
    const QString agente = d.form.IdAgenteVentaPedidos;
    // Updating before inserting leaves at most one agent row for the order even if this runs
    // again. A new row is marked as the principal agent.
    if (d.ejecutarErp(QStringLiteral("update agentespedidosventa set agenteventa=:agente where pedidoventa=:pedido"),
                      {{"agente", agente}, {"pedido", pedido}}) == 0)
        d.ejecutarErp(QStringLiteral("insert into  agentespedidosventa (pedidoventa,agenteventa,agenteprincipal) "
                                     "values (:pedido,:agente,1)"),
                      {{"pedido", pedido}, {"agente", agente}});
}

// The format select of the catalogue for one format, without its ordering.
QString consultaFormato(const Form& f) {
    // Returns the format's row with the tariff's sale price, for the interval that holds its stock
    // units. The row is limited to articles in the activity range of the two combos that are not
    // discontinued, and to published articles when rbPublicarWebSi is checked. Lineas reads column
    // 3 (units) and column 6 (price).
    return QStringLiteral(
               "select formatos.idformatos, formatos.codigo, formatos.nombre, formatos.unidadesstock1, "
               "formatos.articulo, formatos.observaciones, intervalostarifasarticulos.importeventa "
               " from (((formatos left join articulos on formatos.articulo=articulos.idarticulos) "
               "left join tarifasarticulos on formatos.articulo=tarifasarticulos.articulo and tarifasarticulos.tarifa="
               ":tarifa) left join intervalostarifasarticulos "
               "on tarifasarticulos.idtarifasarticulos=intervalostarifasarticulos.tarifaarticulo) "
               "  left join familiasarticulos     on familiasarticulos.idfamiliasarticulos = articulos.familia "
               "  left join actividadesarticulos on "
               "     actividadesarticulos.idactividadesarticulos = familiasarticulos.actividad "
               "where (actividadesarticulos.codigo between :actividadinicial and :actividadfinal) and "
               " articulos.DESCATALOGADO = 0 and ") +
           (f.rbPublicarWebSi.checked() ? QStringLiteral("articulos.PUBLICAR_ARTICULO_WEB=1 and ") : QString()) +
           QStringLiteral("(formatos.unidadesstock1 between intervalostarifasarticulos.desde and "
                          "intervalostarifasarticulos.hasta) "
                          " and formatos.idformatos=:formato  order by articulos.idarticulos");
}

// The format value ids of the order's lines that carry one, by line.
QHash<qint64, qint64> formatosDeLineas(Descarga& d, qint64 ordersId) {
    // Attribute values are matched to option values on their first 32 characters. Only values that
    // the line's product has in products_attributes are kept; the option value id found is what
    // Lineas sends as the ERP format.
    const StoreResult r = d.consultaTienda(
        QStringLiteral(
            "select orders_products_attributes.orders_products_id,products_options_values.products_options_values_id "
            "from orders_products_attributes left join products_options_values on "
            "left(orders_products_attributes.products_options_values,32)=left(products_options_values.products_"
            "options_values_name,32) left join orders_products on "
            "orders_products.orders_products_id=orders_products_attributes.orders_products_id left join "
            "products_attributes on products_attributes.options_values_id=products_options_values.products_options_"
            "values_id and products_attributes.products_id=orders_products.products_id where "
            "orders_products_attributes.orders_id=:pedido and products_attributes.options_values_id is not null "
            "order by orders_products_attributes.orders_products_attributes_id"),
        {{"pedido", ordersId}});
    QHash<qint64, qint64> formatos;
    for (const Row& row : r.rows()) {
        const qint64 linea = row.value(0).toLongLong();
        // Rows come ordered by attribute id, and a line keeps its first matching value only.
        if (!formatos.contains(linea)) formatos.insert(linea, row.value(1).toLongLong());
    }
    return formatos;
}

void Lineas(Descarga& d, qint64 ordersId, qint64 pedido) {
    Form& f = d.form;
    const QHash<qint64, qint64> formatos = formatosDeLineas(d, ordersId);
    const StoreResult lineas = d.consultaTienda(
        QStringLiteral("select * from orders_products where orders_id=:pedido order by orders_products_id"),
        {{"pedido", ordersId}});
    int numero = 0;
    for (int i = 0; i < lineas.rowCount(); ++i) {
        const double q = lineas.value(i, QStringLiteral("products_quantity")).toDouble();
        const double precio = lineas.value(i, QStringLiteral("final_price")).toDouble();
        const double iva = lineas.value(i, QStringLiteral("products_tax")).toDouble();
        const qint64 linea = lineas.value(i, QStringLiteral("orders_products_id")).toLongLong();

        // A line without a format goes as the shop wrote it: amount = quantity × final price, VAT
        // = amount × rate / 100.
        QVariant cantidad = q, unidadPrecio = precio, importe = q * precio, cuotaIva = q * precio * iva / 100.0;
        QVariant cantidadFormato = 0, unidadesFormato = 0, formato;
        if (formatos.contains(linea)) {
            formato = formatos.value(linea);
            const QList<QVariantList> filas =
                d.filasErp(consultaFormato(f), {{"tarifa", f.IdTarifa},
                                                {"actividadinicial", f.cbxActividadInicial.text()},
                                                {"actividadfinal", f.cbxActividadFinal.text()},
                                                {"formato", formato}});
            // With a format the shop quantity counts formats and the ERP quantity counts units.
            // For 2 formats of 6 units at a tariff price of 1.50 with 21% VAT, the quantity is 12,
            // the amount 18 and the VAT 3.78.
            cantidadFormato = q;
            if (filas.isEmpty() || filas.first().value(3).isNull() || filas.first().value(6).isNull()) {
                // A format the select does not return passes no units and no price.
                cantidad = unidadPrecio = importe = cuotaIva = unidadesFormato = QVariant();
            } else {
                const double u = filas.first().value(3).toDouble();
                const double pf = filas.first().value(6).toDouble();
                cantidad = u * q;
                unidadPrecio = pf;
                importe = u * q * pf;
                cuotaIva = u * q * pf * iva / 100.0;
                unidadesFormato = u;
            }
        }

        ProcedimientoErp& l = d.procedimiento(QStringLiteral("PRINSERTARLINEAPEDIDOWEB"));
        // Line numbers run from 1 in the shop's orders_products_id order.
        l.set(QStringLiteral("PARNUMEROLINEA"), ++numero);
        l.set(QStringLiteral("PARNOMBRE"), QString(""));
        l.set(QStringLiteral("PARCANTIDADPEDIDASTOCK1"), cantidad);
        l.set(QStringLiteral("PARPRECIO"), unidadPrecio);
        l.set(QStringLiteral("PARPRECIODIVISA"), unidadPrecio);
        l.set(QStringLiteral("PARPORCENTAJEIVA"), iva);
        l.set(QStringLiteral("PARIMPORTEIVA"), cuotaIva);
        // The same amount fills the gross, base, line and commission amounts, since every
        // discount, surcharge and commission below is sent as 0.
        for (const char* amount : {"PARIMPORTEBRUTO", "PARBASEIMPONIBLE", "PARIMPORTELINEA", "PARBASECOMISION"})
            l.set(QString::fromLatin1(amount), importe);
        l.set(QStringLiteral("PARCANTIDADFORMATO"), cantidadFormato);
        l.set(QStringLiteral("PARUNIDADESFORMATOSTOCK1"), unidadesFormato);
        l.set(QStringLiteral("PARCANTIDADALBARANARSTOCK1"), cantidad);
        for (const char* cero :
             {"PARCANTIDADPEDIDASTOCK2", "PARCANTIDADSERVIDASTOCK1", "PARCANTIDADSERVIDASTOCK2",
              "PARPORCENTAJERECARGO", "PARDESCUENTO1", "PARDESCUENTO2", "PARDESCUENTO3", "PARPORCENTAJEDESCUENTOS",
              "PARIMPORTEDESCUENTOS", "PARIMPORTERECARGO", "PARIMPORTECOMISIONES", "PARUNIDADESFORMATOSTOCK2",
              "PARCANTIDADCAJAS", "PARUNIDADESCAJA", "PARNUMEROBULTOS", "PARUNIDADESSUELTAS", "PARPRECIOMEDIOCOSTE",
              "PARPORCENTAJEMINMARGEN", "PARLARGO", "PARANCHO", "PARALTO", "PARUNIDADES",
              "PARCANTIDADALBARANARSTOCK2", "PARCANTIDADCANCELADASTOCK1", "PARCANTIDADCANCELADASTOCK2"})
            l.set(QString::fromLatin1(cero), 0.0);
        l.set(QStringLiteral("PARESTADO"), QStringLiteral("P"));
        l.set(QStringLiteral("PARPEDIDOVENTA"), pedido);
        // The shop's products_id goes straight in as the ERP article id.
        l.set(QStringLiteral("PARARTICULO"), lineas.value(i, QStringLiteral("products_id")));
        l.set(QStringLiteral("PARALMACEN"), f.IdAlmacen);
        l.set(QStringLiteral("PARFORMATO"), formato);
        l.set(QStringLiteral("PARTIPODIMENSIONARTICULO"), QStringLiteral("A"));
        l.execute();
    }
}

} // namespace

// The ERP promises no key of its orders, only the web order's id and the
// series: an order of another series (or entered by hand elsewhere) with the
// same web id is not this download's.
bool PedidoErpExistente(Descarga& d, qint64 ordersId) {
    // Any one matching row is enough; a null result means the series has no order for this web id.
    return !d.valorErp(QStringLiteral("select first 1 idpedidoweb from pedidosventa where idpedidoweb = :pedido and "
                                      "seriedocumento = :serie"),
                       {{"pedido", ordersId}, {"serie", d.form.IdSerie}})
                .isNull();
}

// DireccionEnvio may create an ERP address and renumber a shop row, and every later step writes to
// the ERP, so the whole sequence belongs inside the order's savepoints.
qint64 CrearPedidoBrivon(Descarga& d, const PedidoWeb& p, qint64 cliente) {
    const qint64 direccion = DireccionEnvio(d, p, cliente);
    const qint64 pedido = Cabecera(d, p, cliente, direccion);
    AgenteVenta(d, pedido);
    Lineas(d, p.id(), pedido);
    ProcedimientoErp& recalculo = d.procedimiento(QStringLiteral("PRCALCULOPEDIDOVENTA"));
    recalculo.set(QStringLiteral("PARPEDIDOVENTA"), pedido);
    recalculo.execute();
    return pedido;
}

// The ERP order's own delivery address is not readable through what the ERP
// promises; the address the earlier run created is the customer's ERP address
// with the order's street (the newest, should there be several).
void RecuperarDireccionEnvio(Descarga& d, const PedidoWeb& p, qint64 cliente) {
    const QString calle = t(p, "delivery_street_address");
    // Same test as DireccionEnvio: an order for the customer's own address created no delivery
    // address, so there is nothing to recover.
    if (t(p, "delivery_name") == t(p, "customers_name") && calle == t(p, "customers_street_address")) return;
    const QVariant dir = d.valorErp(
        QStringLiteral("select max(iddireccionesenvio) from direccionesenvio where cliente = :cliente and "
                       "direccion = :direccion"),
        {{"cliente", cliente}, {"direccion", textoParaErp(calle, 64)}});
    // max over no rows still gives one null row, so a null here means the customer has no ERP
    // address with this street.
    if (dir.isNull()) return;
    const qint64 erp = dir.toLongLong();
    const StoreResult fila = filaDireccionNoPrincipal(d, calle, cliente);
    if (fila.isEmpty()) return;
    const qint64 tienda = fila.value(0, 0).toLongLong();
    // The shop row is left as it is when it already carries the ERP id, when it is the id
    // direccionPrincipalTienda gives for that ERP id, or when direccionEnvioErp changes it.
    // Otherwise it is renumbered exactly as DireccionEnvio does after creating an address.
    if (tienda == erp || tienda == direccionPrincipalTienda(erp) || direccionEnvioErp(tienda) != tienda) return;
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
    // With transactions the line is always inserted, because a rolled-back order loses it together
    // with the status.
    if (!conLinea)
        d.ejecutarTienda(
            QStringLiteral("insert into orders_status_history (orders_id,orders_status_id,date_added,customer_notified,"
                           "comments) values (:pedido,2,:ahora,0,\"Pasado a almacén.\")"),
            {{"pedido", ordersId}, {"ahora", d.ahoraTienda()}});
    // PedidosNuevos grows by the rows the update touched: 1 for an order the shop holds, 0 if it
    // is gone.
    d.PedidosNuevos += int(
        d.ejecutarTienda(QStringLiteral("update orders set orders_status=2, last_modified=:ahora where orders_id=:pedido"),
                         {{"ahora", d.ahoraTienda()}, {"pedido", ordersId}}));
}

} // namespace brivon
