#pragma once
// One web order into the ERP: delivery address, header, sales agent, lines,
// recalculation; and the web order marked as passed to the warehouse.
#include <QtGlobal>

namespace brivon {

class Descarga;
class PedidoWeb;

// Whether the series that receives web orders already holds an ERP order of
// this web order (an earlier run committed the ERP and not the shop).
bool PedidoErpExistente(Descarga& d, qint64 ordersId);
// Creates the ERP order of a web order whose customer is `cliente`; returns its id.
qint64 CrearPedidoBrivon(Descarga& d, const PedidoWeb& pedido, qint64 cliente);
// After an interrupted earlier run: the shop address row that got an ERP
// delivery address then takes its id now.
void RecuperarDireccionEnvio(Descarga& d, const PedidoWeb& pedido, qint64 cliente);
// Status 2 and the "Pasado a almacén." history line; counts PedidosNuevos.
void MarcarPedidoDescargado(Descarga& d, qint64 ordersId);

} // namespace brivon
