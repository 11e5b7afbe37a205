#pragma once
// The pattern every upload stage follows: the ERP select its builder returns
// opened on the ERP, a staging table emptied in the shop, the ERP rows streamed
// into it, merge statements run in the shop. Each stage supplies its texts
// and its row mapping; any database error leaves the stage to the run.
//
// How a stage declares its staging:
// - the table: a StagingTable in StagingTables.cpp (its create statement and
//   the columns its merges join on, which get an index), listed in
//   tablasDelTraspaso() so that the run creates it before its transaction;
// - the insert: StagingLoad::insert, one row with ":name" parameters, each
//   parameter placed in the column of the same position
//   ("insert into t (a,b) values (:a,:b)"); the runner sends the rows in
//   multi-row batches built from it;
// - the values: StagingLoad::bind binds every parameter from the ERP row;
// - the shop columns: StagingLoad::destinos names every shop column a merge
//   copies a staged value into ("manufacturers.manufacturers_name") and
//   what the value is there (QueEs): a plain value is fitted to the column
//   by the one rule of ValueFitting.h; an id, a code or a link is never
//   changed. A value that cannot be stored as it must, or a reason given by
//   StagingLoad::rechazo, leaves the record out: its " ha fallado" message is
//   shown and the record is not staged. Each changed value and each record
//   left out adds one line to the error log naming the record
//   (StagingLoad::registro), the column and what was done. Values are fitted
//   before they are staged, so every statement that reads a staged column
//   reads the same value; the merges themselves change nothing.
// Inside the run's transaction the stage's creator only empties its table and
// the drop at the end of the stage is left to the run (DDL would commit).
#include "staging/StagingRow.h"
#include "staging/StagingTables.h"
#include "staging/ValueFitting.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

namespace brivon {

class ErpQuery;
class Form;

// The shop column a staging column ends in.
struct DestinoStaging {
    QString columna; // the staging column, as in the insert's column list
    QString destino; // "table.column" in the shop; empty: only the staging column counts
    QueEs que = QueEs::Valor;
    // Not empty: a text too long for a column is replaced by this one instead
    // of being cut. A picture name must name the file that was uploaded.
    QString siNoCabe = {};
};

// How the ERP rows reach a staging table.
struct StagingLoad {
    // The parameterised one-row insert (":name" parameters).
    QString insert;
    // Binds every parameter from the current ERP row; recordNumber counts from 1.
    std::function<void(const ErpQuery& row, StagingRow& fila, int recordNumber)> bind;
    // The message for a row the shop does not store (it ends in " ha fallado").
    std::function<QString(const ErpQuery& row)> fallo;
    // The record as the error log names it: its ERP code and name. When not
    // given, the failure message without " ha fallado".
    std::function<QString(const ErpQuery& row)> registro = {};
    // The shop columns the staged values end in.
    std::vector<DestinoStaging> destinos = {};
    // A stage's own reason to leave a fitted row out (an id that would
    // collide in the shop); empty keeps it.
    std::function<QString(const StagingRow& fila)> rechazo = {};
    // Told of every record left out, while the cursor is on it (not with
    // mismoRegistro), so that what depends on it can be left out too.
    std::function<void(const ErpQuery& row)> alDejarFuera = {};
    // Long fillers show "<prefix>n de total" every 100 rows (every 100
    // records when mismoRegistro gathers rows into records) in lblProgArt.
    QString prefijoProgreso = {};
    // The total of the progress label when counting the select's rows is not
    // what the label counts or costs too much (the articles: records, not
    // rows); build it from the select's own pieces, never from a copy of its
    // conditions. When not given, the ERP counts the select's rows.
    std::function<int(Form& form)> total = {};
    // Set when one staged record gathers several consecutive ERP rows (an
    // article and its tariff rows): true when the row belongs to the record
    // bound so far. bind is then called for every row of the record, and the
    // record is fitted and queued once its last row is bound; fallo and
    // registro are called after the cursor has left the record, so they name
    // it from what bind kept.
    std::function<bool(const ErpQuery& row)> mismoRegistro = {};
    // With mismoRegistro: called once the record's last row is bound, before
    // the record is checked and fitted, to bind what depends on all its rows.
    std::function<void(StagingRow& fila)> completar = {};
    // Set when some ERP rows are not staged: false skips the row silently
    // (bind is not called for it).
    std::function<bool(const ErpQuery& row)> incluir = {};
};

// One select/create/fill sequence of a stage.
struct StagingStep {
    std::function<QString(Form&)> consulta; // builds the ERP select
    std::function<void(Form&)> crear;       // readies the staging table (crearStaging)
    StagingLoad carga;
};

// Outside a transaction: drop, create with its indices, and empty. Inside
// the run's transaction: only empty (the run created it).
void crearStaging(Form& form, const StagingTable& tabla);
// Copies every row of the open cursor into the staging table.
void cargarStaging(Form& form, ErpQuery& cursor, const StagingLoad& carga);
// The select builder, the ERP cursor, the staging table and its rows, in that order.
void ejecutarStaging(Form& form, const StagingStep& paso);
// One merge statement; returns the rows the shop reports changed. It copies
// staged values as they are: they were fitted when staged.
qint32 ejecutarMerge(Form& form, const QString& sql);
// Outside a transaction, drops the stage's staging tables in the given
// order; inside the run's transaction the run drops them after it ends.
void borrarStaging(Form& form, std::initializer_list<const StagingTable*> tablas);

} // namespace brivon
