#pragma once
// Additional pictures: up to six extra pictures per article, from the ERP's
// articulosimagenes into products_subimage1 ... 6 of the articles already in
// the shop. The seventh and later pictures of an article are left out.
#include "staging/StageRunner.h"

namespace brivon {

class Form;
struct TransferContext;

void CrearArticulosImagenesWeb(Form& form);
// One staging row per article, its pictures in ERP order, empty slots as empty text.
StagingLoad CargarArticulosImagenesWeb(Form& form);
void ActualizarSubimagenes(TransferContext& ctx);

void etapaImagenesAdicionales(TransferContext& ctx);

} // namespace brivon
