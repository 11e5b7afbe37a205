/*
 * Links the shop's "Shipping Table" configuration entries to ERP transport zone codes and copies
 * each zone's weight:price rate list from the ERP into the shop. btReasignarClick fills the list
 * control with one "key=" line per shop entry, and after codes are typed in, btTraspPortesClick
 * reads them back through zoneRows and refuses to start while any code is empty. For each zone,
 * CargarCadenaPortes builds the rate string, which passes through the one-row staging table
 * portesweb into the configuration update, all inside one shop transaction. On failure the handler
 * rolls back, drops the staging table and reports the stage reached, adding the count of zones
 * already written when tables lack transactions.
 */
#include "storeadmin/ShippingZones.h"

#include "clients/erp/ErpDb.h"
#include "clients/store/StoreDb.h"
#include "form/EngineWarnings.h"
#include "form/Form.h"
#include "form/ShopWriter.h"
#include "storeadmin/ShopRollback.h"
#include "util/Errors.h"

#include <QList>
#include <QPair>

#include <optional>

namespace brivon {

namespace {

const QString kErrorProcesos = QStringLiteral("Error producido en el traspaso de procesos.");

// One row of the zone list: the shop's configuration key and the ERP zone code.
struct ZoneRow {
    QString key;
    QString code;
};

// Splits each line at its first '=': "SHIPPING_Z1=NORTE" gives key "SHIPPING_Z1" and code "NORTE",
// a later '=' stays in the code, and a line without '=' keeps its whole text as key with an empty
// code, which btTraspPortesClick refuses.
QList<ZoneRow> zoneRows(const Form& form) {
    QList<ZoneRow> rows;
    for (const QString& line : form.vle.lines()) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) rows.append({line, QString()});
        else rows.append({line.left(eq), line.mid(eq + 1)});
    }
    return rows;
}

// A failure that the transfer reports in its own words rather than the server's.
class MissingRates : public Error {
public:
    using Error::Error;
};

// Called after the commit and inside the failure handler, where a failing drop must not replace
// the outcome already reached.
void dropStagingTable(StoreDb& store) {
    try {
        store.exec(QStringLiteral("drop table IF EXISTS portesweb"));
    } catch (const StoreError&) {
        // Left behind; the next transfer drops it first.
    }
}

} // namespace

// The left join tells the empty cases apart: an unknown code yields no row, so found stays false,
// while a known zone without rates yields one row with a null rate id, so found is true and the
// string stays empty. Rates with peso 1 and 5 join as "1:<precio>,5:<precio>".
QString CargarCadenaPortes(ErpDb& erp, const QString& zoneCode, bool& found) {
    // Table-rate shipping reads the pairs in ascending weight.
    ErpQuery q = erp.query(
        QStringLiteral("select tarifas_agencias.idtarifas_agencias, tarifas_agencias.zona, tarifas_agencias.peso, "
                       "tarifas_agencias.precio from zonas_agencias left join tarifas_agencias on "
                       "zonas_agencias.idzonas=tarifas_agencias.zona where zonas_agencias.codigozona=:codigo "
                       "order by tarifas_agencias.peso, tarifas_agencias.idtarifas_agencias"));
    q.bind(QStringLiteral("codigo"), zoneCode);
    found = false;
    QString rates;
    try {
        q.open();
        while (q.next()) {
            found = true;
            // Skips the placeholder row of a rate-less zone while still counting the zone as
            // found.
            if (q.isNull(QStringLiteral("idtarifas_agencias"))) continue;
            if (!rates.isEmpty()) rates += QLatin1Char(',');
            rates += q.text(QStringLiteral("peso")) + QLatin1Char(':') + q.text(QStringLiteral("precio"));
        }
    } catch (const ErpError& e) {
        // A code longer than the ERP's column is no code of the ERP.
        if (!e.message().contains(QLatin1String("string right truncation")) &&
            !e.message().contains(QLatin1String("no cabe en sus")))
            throw;
        q.close();
        found = false;
        return {};
    }
    q.close();
    return rates;
}

// Replaces the list with one "key=" line per entry titled "Shipping Table", so every code must be
// entered again before a transfer; without an open shop connection nothing changes.
void btReasignarClick(Form& form) {
    if (!form.store().isOpen()) return;
    const StoreResult keys = form.store().query(
        QStringLiteral("select configuration_key from configuration where configuration_title=\"Shipping Table\""));
    QStringList lines;
    for (int r = 0; r < keys.rowCount(); ++r) lines << keys.value(r, 0).toString() + QLatin1Char('=');
    form.vle.setLines(lines);
}

void btTraspPortesClick(Form& form) {
    // All codes are checked before anything is touched, so an empty code ends the transfer with
    // the shop unchanged.
    const QList<ZoneRow> rows = zoneRows(form);
    for (const ZoneRow& row : rows) {
        if (row.code.isEmpty()) {
            form.showMessage(QStringLiteral("Faltan códigos de transporte por asignar."));
            return;
        }
    }
    form.Portes1.setPosition(0);
    form.Portes1.setMaximum(int(rows.size()));
    StoreDb& store = form.store();
    // stage stays 0 until the first zone is reached and chooses which text opens the error report;
    // updated sums what each configuration update returns.
    int stage = 0;
    quint64 updated = 0;
    NonTransactionalTables sinTransacciones;
    // Held until the failure handler has rolled back.
    std::optional<ShopWriter> writer;
    try {
        writer.emplace(form, RunHistory::processName(QStringLiteral("btTraspPortes")));
        if (!writer->taken()) return;
        sinTransacciones = nonTransactionalTables(store, {QStringLiteral("configuration")});
        // The staging table is made before the transaction: a table statement
        // would commit it.
        store.exec(QStringLiteral("drop table IF EXISTS portesweb"));
        store.exec(QStringLiteral("create table portesweb (cadena longtext)"));
        store.begin();
        store.exec(QStringLiteral("delete from portesweb"));
        // portesweb holds at most one row: the zone's rates are inserted, the multi-table update
        // copies that single cadena into the entry whose key matches, and the row is deleted
        // before the next zone, so no entry receives another zone's list.
        StoreStatement insert = store.prepare(QStringLiteral("insert into portesweb (cadena) values (:cadena)"));
        StoreStatement update =
            store.prepare(QStringLiteral("update configuration,portesweb set configuration_value=cadena "
                                         "where configuration.configuration_key=:clave"));
        for (const ZoneRow& row : rows) {
            form.lblPortes1.setText(QStringLiteral("Zonas de transportes ") + row.code);
            stage = 1;
            bool found = false;
            const QString rates = CargarCadenaPortes(form.erp(), row.code, found);
            // An empty list would leave the shop's zone without charges.
            if (!found)
                throw MissingRates(
                    QStringLiteral("El código de transporte \"%1\" no existe en Brivon SQL.").arg(row.code));
            if (rates.isEmpty())
                throw MissingRates(
                    QStringLiteral("La zona de transporte \"%1\" no tiene tarifas en Brivon SQL.").arg(row.code));
            insert.bind(QStringLiteral("cadena"), rates);
            insert.execute();
            update.bind(QStringLiteral("clave"), row.key);
            updated += update.execute();
            form.Portes1.setPosition(form.Portes1.position() + 1);
            store.exec(QStringLiteral("delete from portesweb"));
            form.ui().processEvents();
        }
        store.commit();
        // The rates are written: the staging table's drop can no longer fail the copy.
        dropStagingTable(store);
        form.ui().processEvents();
    } catch (const Error& e) {
        // Undoes the transactional part; an error before begin leaves no transaction, and the drop
        // is skipped when the connection is gone.
        rollbackQuietly(store);
        if (store.isOpen()) dropStagingTable(store);
        form.lblPortes1.setText(kErrorProcesos);
        // With stage 1, two zones written and configuration without transactions, the text ends
        // "Sí se han actualizado 2 zonas." plus the warning from avisoFalloSinTransacciones; with
        // transactions the count is omitted because the rollback undid it.
        form.showError(QStringLiteral("Error"),
                       (stage == 0 ? QStringLiteral("Se ha producido un error antes de empezar con el envío.\r")
                                   : QStringLiteral("Se ha producido un error en el envío de los portes.\r")) +
                           e.message() +
                           // On MyISAM the zones before the failing one keep their new charges.
                           (stage != 0 && updated > 0 && !sinTransacciones.empty()
                                ? (updated == 1 ? QStringLiteral("\rSí se ha actualizado 1 zona. ")
                                                : QStringLiteral("\rSí se han actualizado %1 zonas. ").arg(updated)) +
                                      avisoFalloSinTransacciones(sinTransacciones)
                                : QString()));
        return;
    }
    form.lblPortes1.setText(QStringLiteral("Traspaso de procesos finalizado correctamente."));
    form.showInfo(QStringLiteral("Correcto"),
                  QStringLiteral("Los portes han sido cargados correctamente:\r\rPortes: Actualizados: ") +
                      QString::number(updated));
}

void registerShippingZones(Form& form) {
    form.on(QStringLiteral("btReasignar"), ControlEvent::Click, [&form](const QString&) { btReasignarClick(form); });
    form.on(QStringLiteral("btTraspPortes"), ControlEvent::Click,
            [&form](const QString&) { btTraspPortesClick(form); });
}

} // namespace brivon
