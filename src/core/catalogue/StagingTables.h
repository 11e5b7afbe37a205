#pragma once
// Every staging table of the uploads: a table in the shop's own database that
// a stage drops, creates and empties, fills from the ERP, merges from and
// drops again. Names and column types are the ones the merges expect.
#include <QString>

namespace brivon {

struct StagingTable {
    QString name;
    QString create;

    QString drop() const { return QStringLiteral("drop table IF EXISTS ") + name; }
    QString empty() const { return QStringLiteral("delete from ") + name; }
};

extern const StagingTable kFabricantesWeb;
extern const StagingTable kGrupoFamiliasWeb;
extern const StagingTable kFamiliasWeb;
extern const StagingTable kGamasWeb;
extern const StagingTable kIvaWeb;
extern const StagingTable kTarifasWeb;
extern const StagingTable kTarifasAsignadasWeb;
extern const StagingTable kArticulosExistentesWeb;
extern const StagingTable kArticulosWeb;
extern const StagingTable kFormatosWeb;
extern const StagingTable kPropiedadesWeb;
extern const StagingTable kArticulosPropiedadesWeb;
extern const StagingTable kArticulosPropiedadesExistentesWeb;
extern const StagingTable kArticulosRelacionadosWeb;
extern const StagingTable kArticulosRelacionadosExistentesWeb;
extern const StagingTable kArticulosImagenesWeb;
extern const StagingTable kClientesWeb;
extern const StagingTable kClientesEnvioWeb;
extern const StagingTable kPortesWeb;

} // namespace brivon
