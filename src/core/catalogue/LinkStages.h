#pragma once
// The two link stages: which property belongs to which article
// (products_to_properties) and which articles are related
// (products_related_products). Each stages every current link of the ERP
// (the "existing" table, read without the date filter) and the links changed
// since the date filter; new links are added from the second, and shop links
// missing from the first are deleted, so deletions in the ERP reach the shop.
#include "staging/StageRunner.h"

namespace brivon {

class Form;
struct TransferContext;

void ConsultaArticulosPropiedadesExistentes(Form& form);
void ConsultaArticulosPropiedades(Form& form);
void CrearArticulosPropiedadesExistentesWeb(Form& form);
void CrearArticulosPropiedadesWeb(Form& form);
StagingLoad CargarArticulosPropiedadesExistentesWeb();
StagingLoad CargarArticulosPropiedadesWeb();
void ActualizarProductsToProperties(TransferContext& ctx);
void etapaArticulosPropiedades(TransferContext& ctx);

void ConsultaRelacionadosExistentes(Form& form);
void ConsultaRelacionados(Form& form);
void CrearArticulosRelacionadosExistentesWeb(Form& form);
void CrearArticulosRelacionadosWeb(Form& form);
StagingLoad CargarArticulosRelacionadosExistentesWeb();
StagingLoad CargarArticulosRelacionadosWeb();
void ActualizarProductsRelated(TransferContext& ctx);
void etapaRelacionados(TransferContext& ctx);

} // namespace brivon
