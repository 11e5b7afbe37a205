/*
 * Sets up the program's behaviour on one Form and brings it to its starting state. The constructor
 * registers each area's control handlers on the form, adds the customers stage under "9" and makes
 * btSalir call the form's quitApplication callback. start() must run after construction. It resets
 * the window to its design look, stops the timers and clears their counters, then loads the
 * configuration and shows the connection state and order selection. closeWindow() disconnects
 * through the same click as the window's button.
 */
#include "app/App.h"

#include "form/ErrorLog.h"
#include "form/HelpTexts.h"
#include "config/Logo.h"
#include "form/Navigation.h"
#include "transfer/ProcessSelection.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferStages.h"
#include "customers/CustomersStage.h"
#include "config/Configuration.h"
#include "connections/ConnectAll.h"
#include "connections/ErpConnection.h"
#include "connections/ModeSwitches.h"
#include "connections/Selectors.h"
#include "orders/OrderDownload.h"
#include "orders/OrderPreview.h"
#include "storeadmin/SchemaScripts.h"
#include "storeadmin/ShippingZones.h"
#include "storeadmin/StoreDeletion.h"
#include "storeadmin/StorePreconfiguration.h"

namespace brivon {

App::App(Ui& ui, const Clock& clock, const QString& programDir) : form_(ui, clock, programDir) {
    registerNavigation(form_);
    registerConfiguration(form_);
    registerLogo(form_);
    registerErrorLog(form_);
    registerConnections(form_);
    registerProcessSelection(form_);
    registerTransfer(form_);
    ponerEtapa("9", etapaClientes);
    registerModeSwitches(form_);
    registerErpConnection(form_);
    registerSelectors(form_);
    registerSchemaScripts(form_);
    registerStorePreconfiguration(form_);
    registerShippingZones(form_);
    registerStoreDeletion(form_);
    registerOrders(form_);
    registerOrderPreview(form_);
    registerTimers(form_, timers_);
    registerHelp(form_);
    // The click does nothing when no quitApplication callback is set.
    form_.on(QStringLiteral("btSalir"), ControlEvent::Click, [this](const QString&) {
        if (form_.quitApplication) form_.quitApplication();
    });
}

// What the window looks like before anything is loaded.
void App::applyDesignState() {
    Form& f = form_;
    f.FondoProg.setVisible(true);
    OcultarPaginas(f);
    // These pages start disabled. Nothing in this file enables them again.
    for (Control* page : {&f.tsGestion, &f.tsGestion2, &f.tsCarga, &f.tsDescarga, &f.tsUtil}) page->setEnabled(false);
    for (Control* hidden :
         {&f.lblTempo, &f.lblTempo2, &f.lblTempMin, &f.lblTemp2Min, &f.lblErrorScriptOSC, &f.mmErrLog, &f.cbXML})
        hidden->setVisible(false);
    for (Control* selected :
         {&f.btOpcPed, &f.btOpcArt, &f.btOpcCli, &f.btOpcPed2, &f.btOpcPre, &f.btOpcSto, &f.cbPendientes, &f.cbEstado})
        selected->setDown(true);
    f.cbPendientes2.setChecked(true);
    f.cbEstado2.setChecked(true);
    // The controls that depend on a check box start consistent with it, so that
    // loading a value equal to the design one leaves them right.
    for (const QString& box : {QStringLiteral("cbProtec"), QStringLiteral("cbClientesAutomaticos")}) f.click(box);
}

void App::start() {
    // The design look comes first so that loading the configuration afterwards overrides it.
    // Timers are stopped and their flags and remaining counts zeroed, so a repeated start() begins
    // from idle.
    applyDesignState();
    timers_.stopAll();
    form_.SoloPreciosStock = false;
    form_.Temporizador1EnCurso = false;
    form_.Temporizador2EnCurso = false;
    form_.UltimoTemporizador = 0;
    form_.RestanteTemporizador1 = 0;
    form_.RestanteTemporizador2 = 0;
    // The default paths are set before CargarConfiguracion runs.
    setDefaultConfigPaths(form_);
    CargarConfiguracion(form_);
    ActualizarEstadoConexion(form_);
    MostrarSeleccionPedidos(form_);
}

void App::closeWindow() {
    // The disconnect runs inside runGuarded rather than being called directly.
    form_.runGuarded([this] { form_.click(QStringLiteral("btDesconectarTodo")); });
}

} // namespace brivon
