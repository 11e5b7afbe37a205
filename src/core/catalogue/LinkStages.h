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

QString ConsultaArticulosPropiedadesExistentes(const Form& form);
QString ConsultaArticulosPropiedades(const Form& form);
void CrearArticulosPropiedadesExistentesWeb(Form& form);
void CrearArticulosPropiedadesWeb(Form& form);
StagingLoad CargarArticulosPropiedadesExistentesWeb();
StagingLoad CargarArticulosPropiedadesWeb();
void ActualizarProductsToProperties(TransferContext& ctx);
void etapaArticulosPropiedades(TransferContext& ctx);

QString ConsultaRelacionadosExistentes(const Form& form);
QString ConsultaRelacionados(const Form& form);
void CrearArticulosRelacionadosExistentesWeb(Form& form);
void CrearArticulosRelacionadosWeb(Form& form);
StagingLoad CargarArticulosRelacionadosExistentesWeb();
StagingLoad CargarArticulosRelacionadosWeb();
void ActualizarProductsRelated(TransferContext& ctx);
void etapaRelacionados(TransferContext& ctx);

} // namespace brivon
