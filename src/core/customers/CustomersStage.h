#pragma once
// The customer block of the transfer run: the ERP customers with web access
// become shop customers with their main address, then their ERP delivery
// addresses become further shop addresses.
#include "staging/StageRunner.h"

#include <QString>
#include <memory>

namespace brivon {

class Form;
class BuscadorPaises;
struct TransferContext;

// What the merges write, from the options of the form.
struct OpcionesClientes {
    bool multiTarifa = false;    // rbTarifas: the customer's ERP tariff chooses its group
    bool xppp = false;           // cbModMulTar1: customers.customers_groups_id
    bool sppc = false;           // cbModMulTar2: customers.customers_group_id
    bool enlaceNif = false;      // rbEnlaceNIF: customers.customers_nif, also on update
    bool columnaNif = false;     // the shop has customers_nif (NOT NULL without a default): new customers get one
    bool altaAutomatica = false; // cbClientesAutomaticos: the shop's own sign-ups keep their login
};
OpcionesClientes opcionesClientes(Form& form);

QString ConsultaClientesWeb(const Form& form);
void CrearClientesWeb(Form& form);
StagingLoad CargarClientesWeb(Form& form, BuscadorPaises& paises);
// The customer merge statements in their order.
QStringList sentenciasCustomers(const OpcionesClientes& o, const QString& ahora);
void ActualizarCustomers(TransferContext& ctx);

QString ConsultaDireccionesEnvio(const Form& form);
void CrearClientesEnvioWeb(Form& form);
StagingLoad CargarClientesEnvioWeb(Form& form, BuscadorPaises& paises);
QStringList sentenciasAddressBook();
void ActualizarAddressBook(TransferContext& ctx);

// The whole block, stage "9" of the run.
void etapaClientes(TransferContext& ctx);

} // namespace brivon
