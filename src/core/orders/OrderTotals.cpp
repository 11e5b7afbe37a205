#include "orders/OrderTotals.h"

#include "orders/DownloadContext.h"
#include "util/Errors.h"

#include <QHash>
#include <array>

namespace brivon {

namespace {

const Importe kCien = Importe::entero(100);

Importe importe(const QVariant& texto, const QString& que) {
    const auto v = Importe::deTexto(texto.toString());
    if (!v) throw Error(que + QStringLiteral(" no es un número: \"") + texto.toString() + QStringLiteral("\""));
    return *v;
}

// The order's total lines: the first of each class, and the sum of its tax
// lines (osCommerce writes one per VAT rate).
struct Totales {
    struct Linea {
        Importe valor;
        QString titulo;
    };
    QHash<QString, Linea> porClase;
    Importe impuestos;
    const Linea* de(const char* clase) const {
        const auto it = porClase.constFind(QString::fromLatin1(clase));
        return it == porClase.constEnd() ? nullptr : &*it;
    }
    Importe valor(const char* clase) const {
        const Linea* l = de(clase);
        return l ? l->valor : Importe();
    }
};

Totales leerTotales(Descarga& d, qint64 ordersId) {
    Totales totales;
    const StoreResult r = d.consultaTienda(
        QStringLiteral("select class, cast(value as char), title from orders_total where orders_id=:pedido order by "
                       "orders_total_id"),
        {{"pedido", ordersId}});
    for (const Row& row : r.rows()) {
        const QString clase = row.value(0).toString();
        const Importe valor = importe(row.value(1), QStringLiteral("El total ") + clase);
        if (clase == QLatin1String("ot_tax")) totales.impuestos = totales.impuestos + valor;
        if (!totales.porClase.contains(clase)) totales.porClase.insert(clase, {valor, row.value(2).toString()});
    }
    return totales;
}

// What the shop charged for its lines and the VAT in it, worked out as its
// checkout does: each unit price rounded to cents (with its VAT rounded to
// cents added when prices are shown with VAT), times the quantity.
struct Cobrado {
    Importe importe;
    Importe iva;
};

// None when a line's numbers cannot be read or added up: the line itself
// then fails with its reason when it is entered.
std::optional<Cobrado> cobradoPorLineas(const StoreResult& lineas, bool conIva) {
    Cobrado c;
    try {
        for (const Row& fila : lineas.rows()) {
            const auto q = Importe::deTexto(fila.value(2).toString());
            const auto precio = Importe::deTexto(fila.value(3).toString());
            const auto tipo = Importe::deTexto(fila.value(4).toString());
            if (!q || !precio || !tipo) return std::nullopt;
            Importe unidad = precio->redondeado(2);
            const bool gravada = conIva && !tipo->cero() && !tipo->negativo();
            if (gravada) unidad = unidad + precio->por(*tipo).entre(kCien).redondeado(2);
            const Importe mostrado = unidad.por(*q);
            c.importe = c.importe + mostrado;
            // The shop takes the VAT out of a price shown with it, and adds it to one shown without.
            c.iva = c.iva + (gravada ? mostrado.por(*tipo).entre(kCien + *tipo) : mostrado.por(*tipo).entre(kCien));
        }
    } catch (const Error&) {
        return std::nullopt; // beyond the range of amounts
    }
    return c;
}

} // namespace

StoreResult leerLineasPedido(Descarga& d, qint64 ordersId) {
    return d.consultaTienda(
        QStringLiteral("select orders_products_id, products_id, cast(products_quantity as char), cast(final_price as "
                       "char), cast(products_tax as char) from orders_products where orders_id=:pedido order by "
                       "orders_products_id"),
        {{"pedido", ordersId}});
}

ImportesPedido importesPedido(Descarga& d, qint64 ordersId, const StoreResult& lineas, bool conIva) {
    if (lineas.isEmpty()) throw Error(QStringLiteral("no tiene líneas."));
    const Totales tot = leerTotales(d, ordersId);
    const std::optional<Cobrado> sumado = cobradoPorLineas(lineas, conIva);
    const Cobrado cobrado = sumado.value_or(Cobrado{});
    const Totales::Linea* subtotal = tot.de("ot_subtotal");

    ImportesPedido r;
    if (sumado) r.cobrado = cobrado.importe;
    r.lineas = lineas.rowCount();
    if (subtotal) r.subtotal = subtotal->valor;
    r.iva = tot.impuestos;
    // Shipping, charges and fees: with prices shown with VAT the shop adds to
    // each the VAT of its own tax class, if it has one, and counts it in the
    // tax lines. That VAT is what the tax lines hold beyond the products'.
    struct Cargo {
        const char* clase;
        Importe valor;
    };
    std::array<Cargo, 3> cargos{{{"ot_shipping", tot.valor("ot_shipping")},
                                 {"ot_fixed_payment_chg", tot.valor("ot_fixed_payment_chg")},
                                 {"ot_loworderfee", tot.valor("ot_loworderfee")}}};
    Importe ivaCargos;
    Importe sumaCargos;
    for (const Cargo& c : cargos) sumaCargos = sumaCargos + c.valor;
    if (conIva && sumado && !sumaCargos.cero() && !sumaCargos.negativo()) {
        ivaCargos = tot.impuestos - cobrado.iva;
        // Below half a cent it is the rounding of the products' VAT, not a charge's.
        if (ivaCargos.absoluto() < Importe::deTexto(QStringLiteral("0.005")).value() || ivaCargos.negativo())
            ivaCargos = Importe();
    }
    // Shared by the charges in proportion to their values (one rate for all of
    // them, which osCommerce's own modules give), the last taking what is left.
    Importe repartido;
    const Cargo* ultimo = nullptr;
    for (const Cargo& c : cargos)
        if (!c.valor.cero()) ultimo = &c;
    auto sinIva = [&](const Cargo& c) {
        if (ivaCargos.cero() || c.valor.cero()) return c.valor;
        const Importe parte = &c == ultimo ? ivaCargos - repartido : ivaCargos.por(c.valor).entre(sumaCargos);
        repartido = repartido + parte;
        return c.valor - parte;
    };
    r.portes = sinIva(cargos[0]);
    r.gastos = sinIva(cargos[1]);
    r.gastos = r.gastos + sinIva(cargos[2]);
    if (const auto* envio = tot.de("ot_shipping")) r.formaEnvio = envio->titulo.left(25);

    const Importe subtotalBruto = subtotal ? subtotal->valor : cobrado.importe; // 0 without either
    if (const auto* pago = tot.de("ot_payment")) {
        if (subtotalBruto.cero())
            throw Error(QStringLiteral("El pedido tiene un descuento por forma de pago y no tiene subtotal."));
        r.dto = pago->valor;
        r.porDto = r.dto.por(kCien).entre(subtotalBruto);
    }
    if (const auto* total = tot.de("ot_total")) {
        r.total = total->valor;
        r.base = r.total - r.iva;
    } else {
        const Importe subtotalNeto = conIva ? subtotalBruto - cobrado.iva : subtotalBruto;
        r.base = subtotalNeto + r.portes + r.gastos + r.dto;
        r.total = r.base + r.iva;
    }
    return r;
}

void comprobarPedidoEntero(const ImportesPedido& imp) {
    if (!imp.subtotal) return;
    if (!imp.cobrado) throw Error(QStringLiteral("sus líneas no se pueden sumar para compararlas con su subtotal."));
    const Importe centimo = Importe::deTexto(QStringLiteral("0.01")).value();
    if ((*imp.subtotal - *imp.cobrado).absoluto() > centimo.por(Importe::entero(imp.lineas)))
        throw Error(QStringLiteral("sus líneas suman %1 y su subtotal es %2: no está entero en la tienda.")
                        .arg(imp.cobrado->textoCentimos(), imp.subtotal->textoCentimos()));
}

} // namespace brivon
