#pragma once
// Every staging table of the uploads: a table in the shop's own database that
// a stage empties, fills from the ERP and merges from. Names and column types
// are the ones the merges expect. A transfer run creates all of them before
// its shop transaction starts and drops them after it ends, because creating
// or dropping a table commits whatever the transaction holds.
#include <QString>
#include <QStringList>
#include <vector>

namespace brivon {

class StoreDb;

struct StagingTable {
    QString name;
    QString create;
    // Column lists that get an index: the columns the merges join on or look
    // up ("codigo", "articulo,propiedad").
    QStringList indices = {};
    // The first of the indices is the table's primary key: one row per key.
    // The merges of the large tables read the rows the same transaction has
    // just written; through a secondary index InnoDB checks each such row's
    // lock against its clustered record and older versions, through the
    // primary key it sees the row as its own at once.
    bool clave = false;

    QString drop() const { return QStringLiteral("drop table IF EXISTS ") + name; }
    QString empty() const { return QStringLiteral("delete from ") + name; }
    // The create statement with the indices inside it (no ALTER privilege,
    // one statement); the statement as written when there are none.
    QString createWithIndices() const;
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

// The tables a transfer run may fill (every one above but portesweb). A new
// staging table of the run joins this list in StagingTables.cpp.
const std::vector<const StagingTable*>& tablasDelTraspaso();
// Drops and creates each of them (or of the given ones) with its indices;
// DDL, so never inside a transaction.
void crearTablasDelTraspaso(StoreDb& store);
void crearTablasDelTraspaso(StoreDb& store, const std::vector<const StagingTable*>& tablas);
// Drops them; a failure (a lost connection) is left for the next run's drop.
void borrarTablasDelTraspaso(StoreDb& store) noexcept;

} // namespace brivon
