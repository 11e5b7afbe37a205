#pragma once
// The order download of the page "Descarga de Pedidos a Brivon SQL": the
// shop's paid web orders become ERP sales orders, each exactly once, and the
// ERP's order states go back to the shop.
//
// Unit of work: one web order, inside a batch. Each order starts with a
// savepoint in both databases; a failed order goes back to its savepoints
// (costing that order a logged line) while the batch's other orders stay.
// A batch (50 orders, or two seconds of work) is committed in the ERP first
// and in the shop second. A failure before the ERP commit leaves nothing of
// the batch; a failure between the two commits leaves ERP orders whose web
// orders are still downloadable, and the next run finds each such ERP order
// by its web order id and only marks the web order.
#include <QString>

namespace brivon {

class Form;

void btDescPedClick(Form& form);
// The gauges for a run: one step per chosen sub-process.
void PrepararIndicadoresPedidos(Form& form);

void registerOrders(Form& form);

} // namespace brivon
