#pragma once
// The ERP's web tariffs as shop customer groups, and the article prices per
// tariff for the two multi-price add-ons: XPricesPerProduct (price columns on
// products, groups numbered by customers_groups_price) and Separate Pricing
// Per Customer (products_groups, groups numbered by customers_group_id). A
// group's number is its tariff's position among the web tariffs, from 0.
#include "catalogue/StageRunner.h"

namespace brivon {

class Form;
struct TransferContext;

void ConsultaTarifas(Form& form);
void CrearTarifasWeb(Form& form);
StagingLoad CargarTarifasWeb();

void ConsultaTarifasAsignadas(Form& form);
void CrearTarifasAsignadasWeb(Form& form);
StagingLoad CargarTarifasAsignadasWeb();

// The statements the products merge runs at its points.
void actualizarPreciosGrupos(TransferContext& ctx);  // after the products update
void insertarPreciosGrupos(TransferContext& ctx);    // after the products insert
void actualizarGruposClientes(TransferContext& ctx); // then the groups themselves

} // namespace brivon
