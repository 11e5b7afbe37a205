#pragma once
// The ERP's order states back to the shop: served orders complete the web
// order, partly served ones keep it at status 2; one history line each.
#include <QString>

namespace brivon {

class Descarga;

// The ERP select of the web orders that are no longer pending.
QString ConsultaEstadosPedidos();
// Walks the select and writes the shop side; counts PedidosActualizados.
void ActualizarEstadosWeb(Descarga& d);

} // namespace brivon
