#pragma once
// The ERP's web tariffs as shop customer groups, and the article prices per
// tariff for the two multi-price add-ons: XPricesPerProduct (price columns on
// products, groups numbered by customers_groups_price) and Separate Pricing
// Per Customer (products_groups, groups numbered by customers_group_id). A
// group's number is its tariff's position among the web tariffs, from 0.
#include "staging/StageRunner.h"

#include <QStringList>

namespace brivon {

class Form;
struct TransferContext;

QString ConsultaTarifas(const Form& form);
void CrearTarifasWeb(Form& form);
StagingLoad CargarTarifasWeb();

// The assigned tariffs feed only the customer-group prices of Separate
// Pricing Per Customer: without that add-on nothing reads them, so they are
// neither read from the ERP nor staged.
bool usaTarifasAsignadas(const Form& form);
QString ConsultaTarifasAsignadas(const Form& form);
void CrearTarifasAsignadasWeb(Form& form);
StagingLoad CargarTarifasAsignadasWeb();

// XPricesPerProduct: the values of products_price_2 to products_price_10 in
// the products merge. Column n holds the article's price in the web tariff of
// position n - 1 (a group of that tariff reads column n), NULL where the
// article has no price in that tariff, so that the add-on falls back to the
// base price instead of showing 0.
QStringList preciosColumnasGrupos(Form& form);

// The statements the products merge runs at its points.
void actualizarPreciosGrupos(TransferContext& ctx);  // after the products update
void insertarPreciosGrupos(TransferContext& ctx);    // after the products insert
void actualizarGruposClientes(TransferContext& ctx); // then the groups themselves

// Separate Pricing Per Customer shows a customer only the specials of his
// group. After the products merge has written the article's offer (the row of
// group 0), every other group gets a row of its own: with the article's own
// offer (or a single tariff) the offer reaches every group; with the tariff's
// offer and several tariffs it reaches the group of the tariff it came from
// only, group 0 included. A group whose own price is at or below the offer
// keeps its price. New rows only with `insertar` (not in a prices-and-stock run).
void ofertasGrupos(TransferContext& ctx, bool insertar);

} // namespace brivon
