#pragma once
// Web customers in the ERP: the order's customer is found in the ERP by web
// user (e-mail) or tax number, or registered there, and the shop customer is
// renumbered so that its id is the ERP customer id.
#include <QString>
#include <optional>

namespace brivon {

class Descarga;
class PedidoWeb;

// The customer step for one order; returns the ERP customer id that the
// order's customer now has in the shop. completando: the web order's ERP
// order exists already (a run cut short before its shop commit made it).
qint64 PasoCliente(Descarga& d, const PedidoWeb& pedido, bool completando);

// The ERP customer the step would link the order's customer to, read only;
// none when the step would register it (the order preview).
std::optional<qint64> ClienteErpEnlazado(Descarga& d, const PedidoWeb& pedido);

// Whether a tax number is a company's: a letter followed by a 32-bit number.
bool esEmpresa(const QString& nif);

// Renumbers a shop customer in every table that refers to it; with a name,
// also rewrites the shop names.
void RenumerarClienteWeb(Descarga& d, qint64 nuevo, qint64 viejo, const PedidoWeb& pedido,
                         const std::optional<QString>& nombre);

} // namespace brivon
