#pragma once
// "Zonas de transportes" on the page "Opciones": the shop's "Shipping Table"
// entries linked to ERP transport zone codes, and the ERP's weight/price rates
// copied into them.
#include <QString>

namespace brivon {

class Form;
class ErpDb;

// The rate list of one ERP transport zone: "weight:price" pairs in ascending
// weight, joined by ","; throws ErpError. Sets found to whether the ERP knows
// the zone code.
QString CargarCadenaPortes(ErpDb& erp, const QString& zoneCode, bool& found);

void btReasignarClick(Form& form);
void btTraspPortesClick(Form& form);

void registerShippingZones(Form& form);

} // namespace brivon
