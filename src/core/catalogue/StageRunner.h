#pragma once
// The pattern every upload stage follows: the ERP select written into
// SentenciaSQL, a staging table dropped, created and emptied in the shop, the
// ERP rows streamed into it through one prepared insert, merge statements run
// in the shop, and the staging tables dropped. Each stage supplies its texts
// and its row mapping; any database error leaves the stage to the run.
#include "catalogue/StagingTables.h"

#include <QString>
#include <functional>
#include <initializer_list>

namespace brivon {

class ErpQuery;
class Form;
class StoreStatement;

// How the ERP rows reach a staging table.
struct StagingLoad {
    // The parameterised insert (":name" parameters), prepared once per stage.
    QString insert;
    // Binds the parameters from the current ERP row; recordNumber counts from 1.
    std::function<void(const ErpQuery& row, StoreStatement& insert, int recordNumber)> bind;
    // The message for a row the shop did not store (it ends in " ha fallado").
    std::function<QString(const ErpQuery& row)> fallo;
    // Long fillers show "<prefix>n de total" every 100 rows in lblProgArt.
    QString prefijoProgreso;
    // Set when one staged record gathers several consecutive ERP rows (an
    // article and its tariff rows): true when the row belongs to the record
    // bound so far. bind is then called for every row, and the record is
    // inserted once its last row is bound; fallo is called after the cursor
    // has left the record, so it names it from what bind kept.
    std::function<bool(const ErpQuery& row)> mismoRegistro;
};

// One select/create/fill sequence of a stage.
struct StagingStep {
    std::function<void(Form&)> consulta;  // writes SentenciaSQL
    std::function<void(Form&)> crear;     // recreates the staging table (crearStaging)
    StagingLoad carga;
};

// Drop, create and empty.
void crearStaging(Form& form, const StagingTable& tabla);
// Copies every row of the open cursor through the prepared insert.
void cargarStaging(Form& form, ErpQuery& cursor, const StagingLoad& carga);
// The select builder, the ERP cursor, the staging table and its rows, in that order.
void ejecutarStaging(Form& form, const StagingStep& paso);
// One merge statement; returns the rows the shop reports changed.
qint32 ejecutarMerge(Form& form, const QString& sql);
// Drops the stage's staging tables in the given order.
void borrarStaging(Form& form, std::initializer_list<const StagingTable*> tablas);

} // namespace brivon
