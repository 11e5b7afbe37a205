#pragma once
// Tax classes: the ERP VAT types of the selected articles into the shop's
// tax_class and tax_rates. ivaweb stays until the products stage is over.
#include "staging/StageRunner.h"

namespace brivon {

class Form;
struct TransferContext;

void ConsultaTiposIVA(Form& form);
void CrearIvaWeb(Form& form);
StagingLoad CargarIvaWeb();
void ActualizarTaxClass(TransferContext& ctx);

void etapaTiposIva(TransferContext& ctx);

} // namespace brivon
