#pragma once
// Manufacturers: the ERP manufacturers of the selected articles into the
// shop's manufacturers and manufacturers_info (for the shop language).
#include "staging/StageRunner.h"

namespace brivon {

class Form;
struct TransferContext;

QString ConsultaFabricantes(const Form& form);
void CrearFabricantesWeb(Form& form);
StagingLoad CargarFabricantesWeb(Form& form);
void ActualizarManufacturers(TransferContext& ctx);

// The whole stage: select, staging table, merge, drop.
void etapaFabricantes(TransferContext& ctx);

} // namespace brivon
