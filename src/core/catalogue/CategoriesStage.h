#pragma once
// Family groups, families and ranges: the shop's category tree (groups at
// 10000 + id, families at their own id, ranges as categories at 30000 + id)
// or the ranges as rows of the brand table, one per range and manufacturer.
#include "staging/StageRunner.h"

namespace brivon {

class Form;
struct TransferContext;

QString ConsultaGruposFamilias(const Form& form);
void CrearGrupoFamiliasWeb(Form& form);
StagingLoad CargarGrupoFamiliasWeb(Form& form);

QString ConsultaFamilias(const Form& form);
void CrearFamiliasWeb(Form& form);
StagingLoad CargarFamiliasWeb(Form& form);

QString ConsultaGamasMarcas(const Form& form);
QString ConsultaGamasCategorias(const Form& form);
void CrearGamasWeb(Form& form);
StagingLoad CargarGamasMarcasWeb(Form& form);
StagingLoad CargarGamasCategoriasWeb(Form& form);

void ActualizarBrand(TransferContext& ctx);
// gamasComoCategorias: the ranges were staged as categories in this run.
void ActualizarCategories(TransferContext& ctx, bool gamasComoCategorias);

void etapaFamilias(TransferContext& ctx);

} // namespace brivon
