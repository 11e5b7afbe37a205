#pragma once
// A web order's amounts as the shop's checkout wrote them: its total lines
// and its product lines, checked against each other, and the header amounts
// the ERP takes from them (a net base, shipping and charges without the VAT
// the shop charged on them).
#include "clients/store/StoreResult.h"
#include "orders/OrderAmounts.h"

#include <QVariant>
#include <optional>

namespace brivon {

class Descarga;

// The order lines as Lineas reads them: id, article, quantity, final price
// and VAT rate, the numbers as the shop's decimal text.
StoreResult leerLineasPedido(Descarga& d, qint64 ordersId);

struct ImportesPedido {
    Importe base; // net: base + iva = total
    Importe iva;  // the sum of the order's tax lines
    Importe total;
    Importe portes;      // shipping without its VAT
    Importe gastos;      // charges and fees without their VAT
    Importe dto;         // the payment discount, as the shop wrote it
    Importe porDto;      // ... as a percentage of the subtotal
    QVariant formaEnvio; // the shipping title's first 25 characters; null without shipping
    // What the lines charged, as the checkout adds them up, and the subtotal it wrote.
    std::optional<Importe> cobrado; // none when a line's numbers cannot be added up
    std::optional<Importe> subtotal;
    int lineas = 0;
};

// The header amounts; Error when the order has no lines.
ImportesPedido importesPedido(Descarga& d, qint64 ordersId, const StoreResult& lineas, bool preciosConIva);
// Error when the lines do not add up to the subtotal, a cent of rounding per
// line allowed: a checkout stopped halfway writes the totals before the lines.
void comprobarPedidoEntero(const ImportesPedido& importes);

} // namespace brivon
