#pragma once
// Properties: the ERP's article properties (code, name, text, picture) into
// the shop's properties. Properties removed from the ERP stay in the shop.
#include "staging/StageRunner.h"

namespace brivon {

class Form;
struct TransferContext;

QString ConsultaPropiedades(const Form& form);
void CrearPropiedadesWeb(Form& form);
StagingLoad CargarPropiedadesWeb(Form& form);
void ActualizarProperties(TransferContext& ctx);

void etapaPropiedades(TransferContext& ctx);

} // namespace brivon
