/*
 * Connects to and disconnects from the ERP database and fills the form's selectors from it. After
 * a connection every combo is emptied, refilled from a list query, and then set to the record
 * whose stored id the configuration holds. Disconnecting closes the tariffs first, ends any open
 * transaction and closes the database. Success messages are suppressed when the connect-all or
 * disconnect-all button is the sender.
 */
#include "connections/ErpConnection.h"

#include "form/Form.h"
#include "form/Navigation.h"
#include "connections/TariffsGrid.h"
#include "clients/erp/ErpDb.h"
#include "clients/erp/ErpServerVersion.h"
#include "util/Errors.h"

namespace brivon {

namespace {

const QString kFiltroErp = QStringLiteral("Interbase/FireBird (*.gdb , *.fdb)|*.gdb;*.fdb");

// Fills each combo with one column of a list query, in the order the ERP returns the rows.
void fillList(Form& form, const QString& sql, const char* column, std::initializer_list<Control*> combos) {
    // Query failures are not caught here; they leave the caller.
    ErpQuery query = form.erp().query(sql);
    query.open();
    QStringList items;
    while (query.next()) items << query.text(QLatin1String(column));
    // The same item list goes to every combo given, such as both activity combos.
    for (Control* combo : combos) combo->setItems(items);
}

// Runs a stored selection's query for the id held in a field and shows the row it returns.
void showStored(Form& form, const QString& sql, const QString& id, const std::function<void(ErpQuery&)>& show) {
    // Empty, not a number, or beyond the ERP's integer ids: it names no record.
    bool isNumber = false;
    const int number = id.toInt(&isNumber);
    if (!isNumber) return;
    // The id is bound as a parameter named id after the given query text, which must end just
    // before the value.
    ErpQuery query = form.erp().query(sql + QStringLiteral(":id"));
    query.bind(QStringLiteral("id"), number);
    query.open();
    // Only the first row is shown; no row leaves the combo as it was cleared.
    if (query.next()) show(query);
    query.close();
}

void endTransactionAndClose(Form& form) {
    ErpDb& erp = form.erp();
    // The tariffs are closed before the transaction ends and the database closes.
    closeTariffs(form);
    if (erp.inTransaction()) {
        // A transaction that cannot be committed is rolled back; a failing rollback is ignored so
        // the close still runs.
        try {
            erp.commit();
        } catch (const ErpError&) {
            try {
                erp.rollback();
            } catch (const ErpError&) {}
        }
    }
    // Errors from closing are not caught here and reach the caller.
    erp.close();
}

} // namespace

// The tables whose character sets the connection is told about, passed as charsetTables when the
// database is opened.
const QStringList& erpTablesRead() {
    static const QStringList tables = {
        QStringLiteral("actividadesarticulos"),
        QStringLiteral("agentespedidosventa"),
        QStringLiteral("agentesventa"),
        QStringLiteral("almacenes"),
        QStringLiteral("articulos"),
        QStringLiteral("articulosalmacen"),
        QStringLiteral("articulosimagenes"),
        QStringLiteral("articulospropiedades"),
        QStringLiteral("articulosrelacionados"),
        QStringLiteral("carteras"),
        QStringLiteral("clientes"),
        QStringLiteral("direccionesenvio"),
        QStringLiteral("empresas"),
        QStringLiteral("fabricantes"),
        QStringLiteral("familiasarticulos"),
        QStringLiteral("formaspago"),
        QStringLiteral("formatos"),
        QStringLiteral("gamas"),
        QStringLiteral("gruposfamilias"),
        QStringLiteral("intervalostarifasarticulos"),
        QStringLiteral("pedidosventa"),
        QStringLiteral("propiedades"),
        QStringLiteral("regimenesiva"),
        QStringLiteral("seriesdocumentos"),
        QStringLiteral("tablaiva"),
        QStringLiteral("tarifas"),
        QStringLiteral("tarifas_agencias"),
        QStringLiteral("tarifasarticulos"),
        QStringLiteral("tiposclientes"),
        QStringLiteral("zonas_agencias"),
    };
    return tables;
}

QString erpDatabaseName(const QString& text) {
    // A path not starting with a backslash is returned as it is.
    if (!text.startsWith(QLatin1Char('\\'))) return text;
    // Skips the two leading backslashes: \\srv\data\db.fdb gives rest srv\data\db.fdb, the first
    // backslash is at 3, and the result is srv:data\db.fdb. With no further backslash, \\srv gives
    // srv:.
    const QString rest = text.mid(2);
    const qsizetype slash = rest.indexOf(QLatin1Char('\\'));
    if (slash < 0) return rest + QLatin1Char(':');
    return rest.left(slash) + QLatin1Char(':') + rest.mid(slash + 1);
}

void btConectarBrivonClick(Form& form, const QString& sender) {
    ErpDb& erp = form.erp();
    try {
        // An already open connection is kept and the selectors are still refilled.
        if (!erp.isOpen()) {
            ErpParams params;
            params.database = erpDatabaseName(form.edBrivon.text());
            params.user = form.edUsuarioBrivon.text();
            params.password = form.edPassBrivon.text();
            params.charsetTables = erpTablesRead();
            erp.open(params);
            if (sender != QLatin1String("btConectarTodo"))
                form.showInfo(QStringLiteral("Correcto"),
                              QStringLiteral("La conexión a Brivon se ha realizado correctamente."));
        }
    } catch (const erp::ErpServerTooOld& e) {
        // The reason stands alone: no list query below could succeed either.
        form.showError(QStringLiteral("Error"), e.message());
        // The connection status is refreshed before leaving, so the form does not keep a stale
        // state.
        ActualizarEstadoConexion(form);
        return;
    } catch (const ErpError& e) {
        // Other connection errors are shown and the function goes on to the list queries.
        form.showError(QStringLiteral("Error"), QStringLiteral("No se puede conectar a Brivon por ") + e.message());
    }

    for (Control* combo :
         {&form.cbxAlmacenes, &form.cbxActividadInicial, &form.cbxActividadFinal, &form.cbxTarifas, &form.cbxEmpresas,
          &form.cbxSeries, &form.cbxFormaPago, &form.cbxRegimenIVA, &form.cbxTarifaCliente, &form.cbxAgenteVentaPedidos,
          &form.cbxAgenteCliente, &form.cbxTipoClienteFact}) {
        // Items and text are both cleared so nothing from an earlier connection stays when a query
        // returns no rows.
        combo->setItems({});
        combo->setText(QString());
    }

    // With no connection the first list query attaches again and its failure ends the operation.
    fillList(form, QStringLiteral("select codigo,nombre from ACTIVIDADESARTICULOS order by codigo"), "codigo",
             {&form.cbxActividadInicial, &form.cbxActividadFinal});
    fillList(form, QStringLiteral("select codigo,nombre from almacenes"), "nombre", {&form.cbxAlmacenes});
    fillList(form, QStringLiteral("select codigo,nombre from tarifas"), "nombre", {&form.cbxTarifas});
    fillList(form, QStringLiteral("select codigo,nombre from seriesdocumentos"), "nombre", {&form.cbxSeries});
    fillList(form, QStringLiteral("select codigo,nombre from empresas"), "nombre", {&form.cbxEmpresas});
    fillList(form, QStringLiteral("select codigo,nombre from agentesventa"), "nombre", {&form.cbxAgenteVentaPedidos});
    fillList(form, QStringLiteral("select codigo,nombre from regimenesiva"), "nombre", {&form.cbxRegimenIVA});
    fillList(form, QStringLiteral("select codigo,nombre from tarifas"), "nombre", {&form.cbxTarifaCliente});
    fillList(form, QStringLiteral("select codigo,nombre from formaspago"), "nombre", {&form.cbxFormaPago});
    fillList(form, QStringLiteral("select codigo,nombre from agentesventa"), "nombre", {&form.cbxAgenteCliente});
    fillList(form, QStringLiteral("select codigo,nombre from tiposclientes"), "nombre", {&form.cbxTipoClienteFact});

    const QString activity =
        QStringLiteral("select codigo,nombre from ACTIVIDADESARTICULOS where idACTIVIDADESARTICULOS=");
    // The activity combos show the code and the labels beside them the name; the other selections
    // show only the name.
    showStored(form, activity, form.CodActividadInicial, [&form](ErpQuery& q) {
        form.cbxActividadInicial.setText(q.text(QStringLiteral("codigo")));
        form.lblNombreActInicial.setText(q.text(QStringLiteral("nombre")));
    });
    showStored(form, activity, form.CodActividadFinal, [&form](ErpQuery& q) {
        form.cbxActividadFinal.setText(q.text(QStringLiteral("codigo")));
        form.lblNombreActFinal.setText(q.text(QStringLiteral("nombre")));
    });
    const auto byName = [&form](const QString& sql, const QString& id, Control& combo) {
        showStored(form, sql, id, [&combo](ErpQuery& q) { combo.setText(q.text(QStringLiteral("nombre"))); });
    };
    byName(QStringLiteral("select codigo,nombre from almacenes where idalmacenes="), form.IdAlmacen, form.cbxAlmacenes);
    byName(QStringLiteral("select codigo,nombre from tarifas where idtarifas="), form.IdTarifa, form.cbxTarifas);
    byName(QStringLiteral("select codigo,nombre from seriesdocumentos where idseriesdocumentos="), form.IdSerie,
           form.cbxSeries);
    byName(QStringLiteral("select codigo,nombre from empresas where idempresas="), form.IdEmpresa, form.cbxEmpresas);
    byName(QStringLiteral("select codigo,nombre from agentesventa where idagentesventa="), form.IdAgenteVentaPedidos,
           form.cbxAgenteVentaPedidos);
    byName(QStringLiteral("select codigo,nombre from regimenesiva where idregimenesiva="), form.IdRegimenIVA,
           form.cbxRegimenIVA);
    byName(QStringLiteral("select codigo,nombre from tarifas where idtarifas="), form.IdTarifaCliente,
           form.cbxTarifaCliente);
    byName(QStringLiteral("select codigo,nombre from formaspago where idformaspago="), form.IdFormaPago,
           form.cbxFormaPago);
    byName(QStringLiteral("select codigo,nombre from tiposclientes where idtiposclientes="), form.IdTipoClienteFact,
           form.cbxTipoClienteFact);
    // The tariffs are opened after the client tariff selection and before the client agent
    // selection.
    openTariffs(form);
    byName(QStringLiteral("select codigo,nombre from agentesventa where idagentesventa="), form.IdAgenteCliente,
           form.cbxAgenteCliente);

    // Reached only when every query above succeeded.
    ActualizarEstadoConexion(form);
}

void btDesconBrivonClick(Form& form, const QString& sender) {
    // Nothing to do, and no message, when the database is not open.
    if (!form.erp().isOpen()) return;
    try {
        endTransactionAndClose(form);
        if (sender != QLatin1String("btDesconectarTodo"))
            form.showInfo(QStringLiteral("Correcto"),
                          QStringLiteral("La desconexión de Brivon SQL se ha realizado correctamente."));
    } catch (const ErpError& e) {
        form.showError(QStringLiteral("Error"),
                       QStringLiteral("No se puede desconectar de Brivon SQL por ") + e.message());
    }
}

void btBrivonClick(Form& form) {
    // Any open connection is ended before another database file is chosen.
    if (form.erp().isOpen()) endTransactionAndClose(form);
    // The dialog starts at the path now in the edit box.
    FileDialog dialog{kFiltroErp, form.edBrivon.text(), false};
    const auto chosen = form.ui().openFile(dialog);
    // Cancelling leaves the edit box unchanged.
    if (!chosen) return;
    form.edBrivon.setText(*chosen);
}

void registerErpConnection(Form& form) {
    form.on(QStringLiteral("btConectarBrivon"), ControlEvent::Click,
            [&form](const QString& s) { btConectarBrivonClick(form, s); });
    form.on(QStringLiteral("btDesconBrivon"), ControlEvent::Click,
            [&form](const QString& s) { btDesconBrivonClick(form, s); });
    form.on(QStringLiteral("btBrivon"), ControlEvent::Click, [&form](const QString&) { btBrivonClick(form); });
}

} // namespace brivon
