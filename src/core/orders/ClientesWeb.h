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
// order's customer now has in the shop.
qint64 PasoCliente(Descarga& d, const PedidoWeb& pedido);

// Whether a tax number is a company's: a letter followed by a 32-bit number.
bool esEmpresa(const QString& nif);

// The main address id of a customer in the shop: 1000000000 + the ERP id.
qint64 direccionPrincipalTienda(qint64 cliente);
// The ERP delivery-address id of a shop address id.
qint64 direccionEnvioErp(qint64 direccion);

// Renumbers a shop customer in every table that refers to it; with a name,
// also rewrites the shop names.
void RenumerarClienteWeb(Descarga& d, qint64 nuevo, qint64 viejo, const PedidoWeb& pedido,
                         const std::optional<QString>& nombre);

} // namespace brivon
