#pragma once
// The order download of the page "Descarga de Pedidos a Brivon SQL": the
// shop's paid web orders become ERP sales orders, each exactly once, and the
// ERP's order states go back to the shop.
//
// Unit of work: one web order. Its ERP side (customer registration, delivery
// address, header, lines, recalculation) and its shop side (customer
// renumbering, address ids, status 2 with its history line) are each one
// transaction, and the ERP is committed first. A failure before the ERP
// commit leaves nothing; a failure between the two commits leaves an ERP
// order whose web order is still downloadable, and the next run finds that
// ERP order by its web order id and only marks the web order.
#include <QString>

namespace brivon {

class Form;

void btDescPedClick(Form& form);
// The gauges for a run: one step per chosen sub-process.
void PrepararIndicadoresPedidos(Form& form);

void registerOrders(Form& form);

} // namespace brivon
