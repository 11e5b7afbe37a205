#include "connections/StoreConnection.h"

#include "form/Form.h"
#include "form/Navigation.h"
#include "clients/store/StoreDb.h"
#include "form/EngineWarnings.h"
#include "connections/TransportSecurity.h"
#include "util/Errors.h"

#include <QSet>

namespace brivon {

namespace {

// Fills the languages grid and keeps IdIdioma on one of the shop's languages:
// the stored one when the shop has it, else the first by sort order. With the
// shop unreachable the query tries the connection again and its failure ends
// the operation (and any sequence that started it).
void loadLanguages(Form& form) {
    StoreDb& store = form.store();
    if (!store.isOpen()) store.open(storeParamsFromForm(form));
    const StoreResult languages =
        store.query(QStringLiteral("select name, languages_id from languages order by sort_order"));
    QStringList names;
    QStringList ids;
    for (int row = 0; row < languages.rowCount(); ++row) {
        names << languages.value(row, 0).toString();
        ids << languages.value(row, 1).toString();
    }
    form.idiomaIds = ids;
    form.dbGIdioma.setItems(names);
    // Texts written under a language the shop lacks would never show.
    if (ids.isEmpty()) throw Error(QStringLiteral("La tienda no tiene ningún idioma dado de alta."));
    keepShopLanguage(form);
}

// The notice about tables without transactions, once per shop and program
// run: every run reconnects, and saying it each time would bury it.
QString avisoTablasUnaVez(Form& form, StoreDb& store) {
    static QSet<QString> avisadas;
    const QString tienda = form.edServidor.text() + QLatin1Char('/') + form.edBD.text();
    if (avisadas.contains(tienda)) return {};
    QString aviso = avisoConexionSinTransacciones(nonTransactionalTables(store));
    if (!aviso.isEmpty()) avisadas.insert(tienda);
    return aviso;
}

} // namespace

void keepShopLanguage(Form& form) {
    if (form.idiomaIds.isEmpty()) return;
    int current = int(form.idiomaIds.indexOf(form.IdIdioma));
    if (current < 0) current = 0;
    form.dbGIdioma.setPosition(current);
    form.IdIdioma = form.idiomaIds.at(current);
}

StoreParams storeParamsFromForm(const Form& form) {
    StoreParams params;
    params.tcp = StoreParams::splitHostPort(form.edServidor.text(), params.host, params.port);
    params.database = form.edBD.text();
    params.user = form.edUsuario.text();
    params.password = form.edClave.text();
    params.tls = storeTlsFromForm(form);
    return params;
}

void btConectarMyClick(Form& form, const QString& sender) {
    const std::pair<Control*, const char*> required[] = {
        {&form.edUsuario, "Indique un valor en Usuario"},
        {&form.edServidor, "Indique un valor en Servidor"},
        {&form.edBD, "Indique un valor en Base de Datos"},
    };
    for (const auto& [box, message] : required) {
        if (box->text().isEmpty()) {
            form.showMessage(QString::fromUtf8(message));
            form.setFocus(box->name());
            return;
        }
    }

    StoreDb& store = form.store();
    store.close();
    // A second attempt only after the person chose to trust the certificate.
    for (bool retried = false;; retried = true) {
        try {
            store.open(storeParamsFromForm(form));
            const bool desatendido = form.cbTempo.checked() || form.cbTempo2.checked();
            const QString aviso = desatendido ? QString() : avisoTablasUnaVez(form, store);
            if (sender != QLatin1String("btConectarTodo"))
                form.showInfo(QStringLiteral("Correcto"),
                              QStringLiteral("La conexión a MySQL se ha realizado correctamente.") +
                                  (store.encrypted() ? QString() : unencryptedNotice()) +
                                  (aviso.isEmpty() ? QString() : QStringLiteral("\r") + aviso));
            else if (!aviso.isEmpty()) form.showInfo(QStringLiteral("Aviso"), aviso);
        } catch (const StoreUntrustedCertificate& e) {
            if (!retried && askToTrustCertificate(form, QStringLiteral("MySQL"), e.fingerprint(), form.edMyHuella))
                continue;
            form.showError(QStringLiteral("Error"), QStringLiteral("No se puede conectar a MySQL por ") + e.message());
        } catch (const StoreError& e) {
            form.showError(QStringLiteral("Error"), QStringLiteral("No se puede conectar a MySQL por ") + e.message());
        }
        break;
    }

    loadLanguages(form);
    ActualizarEstadoConexion(form);
    form.btAceptar.setEnabled(true);
    form.btnScriptsOsC.setEnabled(true);
}

void dbGIdiomaExit(Form& form) {
    const int row = form.dbGIdioma.position();
    if (row >= 0 && row < form.idiomaIds.size()) form.IdIdioma = form.idiomaIds.at(row);
}

void btDesconMyClick(Form& form, const QString& sender) {
    StoreDb& store = form.store();
    if (store.isOpen()) {
        try {
            if (store.inTransaction()) store.rollback();
            form.dbGIdioma.setItems({});
            form.idiomaIds.clear();
            store.close();
            if (sender != QLatin1String("btDesconectarTodo"))
                form.showInfo(QStringLiteral("Correcto"),
                              QStringLiteral("La desconexión de MySQL se ha realizado correctamente."));
        } catch (const StoreError& e) {
            form.showError(QStringLiteral("Error"),
                           QStringLiteral("No se puede desconectar de MySQL por ") + e.message());
        }
    }
    form.btAceptar.setEnabled(false);
}

} // namespace brivon
