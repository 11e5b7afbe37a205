#include "connections/ConnectAll.h"

#include "form/Form.h"
#include "form/Navigation.h"
#include "config/Configuration.h"
#include "connections/FtpConnection.h"
#include "connections/StoreConnection.h"

namespace brivon {

// The ERP's connect and disconnect are reached by clicking their buttons, so
// that the same sender rules hold for all three systems.
void btConectarTodoClick(Form& form, const QString& sender) {
    CargarConfiguracion(form);
    form.click(QStringLiteral("btConectarMy"), sender);
    form.click(QStringLiteral("btConectarBrivon"), sender);
    form.click(QStringLiteral("btConectarFTP"), sender);
    // The ERP connect filled the selectors; the stored ids come back, and the
    // stored language only when the shop has it.
    CargarConfiguracion(form);
    keepShopLanguage(form);
    MostrarSeleccionPedidos(form);
    ActualizarEstadoConexion(form);
    // The pages keep the all-connected enabling; the image upload reconnects the FTP.
    form.click(QStringLiteral("btDesconFTP"), QStringLiteral("btDesconectarTodo"));
}

void btDesconectarTodoClick(Form& form, const QString& sender) {
    form.click(QStringLiteral("btDesconMy"), sender);
    form.click(QStringLiteral("btDesconBrivon"), sender);
    form.click(QStringLiteral("btDesconFTP"), sender);
    ActualizarEstadoConexion(form);
}

void registerConnections(Form& form) {
    form.on(QStringLiteral("btConectarMy"), ControlEvent::Click,
            [&form](const QString& s) { btConectarMyClick(form, s); });
    form.on(QStringLiteral("btDesconMy"), ControlEvent::Click, [&form](const QString& s) { btDesconMyClick(form, s); });
    for (ControlEvent event : {ControlEvent::Click, ControlEvent::Exit})
        form.on(QStringLiteral("dbGIdioma"), event, [&form](const QString&) { dbGIdiomaExit(form); });
    form.on(QStringLiteral("btConectarFTP"), ControlEvent::Click,
            [&form](const QString& s) { btConectarFTPClick(form, s); });
    form.on(QStringLiteral("btDesconFTP"), ControlEvent::Click,
            [&form](const QString& s) { btDesconFTPClick(form, s); });
    form.on(QStringLiteral("btConectarTodo"), ControlEvent::Click,
            [&form](const QString& s) { btConectarTodoClick(form, s); });
    form.on(QStringLiteral("btDesconectarTodo"), ControlEvent::Click,
            [&form](const QString& s) { btDesconectarTodoClick(form, s); });
}

} // namespace brivon
