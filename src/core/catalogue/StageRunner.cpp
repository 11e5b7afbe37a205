/*
 * Runs the shared steps of an upload stage: opening the ERP select, recreating a staging table and
 * streaming rows into it through one prepared insert with optional progress. It also runs merge
 * statements and drops the staging tables. When mismoRegistro is set, cargarStaging gathers
 * consecutive ERP rows into a single staged record.
 */
#include "catalogue/StageRunner.h"

#include "form/Form.h"
#include "clients/erp/ErpDb.h"
#include "clients/store/StoreDb.h"
#include "util/Errors.h"

namespace brivon {

namespace {

// The number of rows the select returns, without holding them: the server
// counts them when it can, otherwise a second cursor walks them.
int contarFilas(Form& form, const QString& sql) {
    // Only an ErpError from the wrapped count switches to the walk; any other exception leaves the
    // function.
    try {
        ErpQuery count = form.erp().query(QStringLiteral("select count(*) from (") + sql + QStringLiteral(") t"));
        count.open();
        const int total = count.next() ? count.value(0).toInt() : 0;
        count.close();
        return total;
    } catch (const ErpError&) {
        ErpQuery walk = form.erp().query(sql);
        walk.open();
        int total = 0;
        while (walk.next()) ++total;
        return total;
    }
}

} // namespace

void crearStaging(Form& form, const StagingTable& tabla) {
    StoreDb& store = form.store();
    store.exec(tabla.drop());
    store.exec(tabla.create);
    store.exec(tabla.empty());
}

void cargarStaging(Form& form, ErpQuery& cursor, const StagingLoad& carga) {
    StoreStatement insert = form.store().prepare(carga.insert);
    const bool progreso = !carga.prefijoProgreso.isEmpty();
    const QString total = progreso ? QString::number(contarFilas(form, cursor.sql())) : QString();
    bool pendiente = false;  // a record is bound and not inserted yet
    auto insertar = [&] {
        if (insert.execute() == 0) form.showMessage(carga.fallo(cursor));
        pendiente = false;
    };
    int recordNumber = 0;
    // With mismoRegistro, rows A1, A2, B1 go like this: A1 is bound, then A2 belongs to the same
    // record and is bound over it. B1 does not, so A is inserted and B1 is bound, and after the
    // loop B is inserted. Without mismoRegistro, each row is bound and inserted at once.
    while (cursor.next()) {
        ++recordNumber;
        if (pendiente && !carga.mismoRegistro(cursor)) insertar();
        carga.bind(cursor, insert, recordNumber);
        pendiente = true;
        if (!carga.mismoRegistro) insertar();
        // The total is counted once, before the loop; processEvents every 100 rows lets the window
        // repaint the label during long fills.
        if (progreso && recordNumber % 100 == 0) {
            form.lblProgArt.setText(carga.prefijoProgreso + QString::number(recordNumber) + QStringLiteral(" de ") + total);
            form.ui().processEvents();
        }
    }
    if (pendiente) insertar();
    if (progreso) form.lblProgArt.setText(QString());
}

void ejecutarStaging(Form& form, const StagingStep& paso) {
    paso.consulta(form);
    // The select is opened before the staging table is recreated, so a select that fails leaves
    // the shop's tables as they were.
    ErpQuery cursor = form.erp().query(form.SentenciaSQL);
    cursor.open();
    paso.crear(form);
    cargarStaging(form, cursor, paso.carga);
    cursor.close();
}

qint32 ejecutarMerge(Form& form, const QString& sql) { return static_cast<qint32>(form.store().exec(sql)); }

void borrarStaging(Form& form, std::initializer_list<const StagingTable*> tablas) {
    for (const StagingTable* tabla : tablas) form.store().exec(tabla->drop());
}

} // namespace brivon
