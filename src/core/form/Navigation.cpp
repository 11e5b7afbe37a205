/*
 * Switches the window between sections, each a set of tabs in the single page control, and enables
 * controls according to which connections are open. Section buttons go through showSection: it
 * asks for the password via mayOpen, hides everything with OcultarPaginas, then shows only the
 * section's tabs and activates the first. ActualizarEstadoConexion uses btDesconectarTodo's
 * enabled state as the memory of the last all-open or all-closed state. A mixed state therefore
 * reapplies whatever was set before.
 */
#include "form/Navigation.h"

#include "form/Form.h"
#include "form/HelpTexts.h"
#include "clients/erp/ErpDb.h"
#include "clients/ftp/FtpClient.h"
#include "clients/store/StoreDb.h"

namespace brivon {

namespace {

// A section that opens on a guarded page asks for the password first, as a
// tab chosen by the person does; a wrong answer leaves the window as it was.
// A section already showing that page asks nothing.
bool mayOpen(Form& form, const Control& first) {
    // Only the section's first page is checked. The configuration section opens on tsConf, which
    // is guarded, so it asks.
    if (!isGuardedPage(first.name()) || !form.cbProtec.checked()) return true;
    // Clicking a section's button while its first page already shows asks nothing again.
    if (form.PageControl1.visible() && first.visible() && form.activePage() == first.name()) return true;
    return passwordMatches(form);
}

// Makes the given tabs visible and shows the page control. Every tab was
// hidden first, so no visible page is active: the section opens on its first.
bool showSection(Form& form, std::initializer_list<Control*> sectionPages) {
    // The list must not be empty, since its first element is dereferenced; every caller passes at
    // least one page.
    if (!mayOpen(form, **sectionPages.begin())) return false;
    form.FondoProg.setVisible(false);
    // Hiding everything first keeps the previous section's tabs from staying visible next to the
    // new ones.
    OcultarPaginas(form);
    for (Control* page : sectionPages) page->setVisible(true);
    form.setActivePage((*sectionPages.begin())->name());
    form.PageControl1.setVisible(true);
    return true;
}

void showCoveredSection(Form& form, Control& page, Control& cover) {
    // The cover panel shows only while the page is disabled, that is, until everything is
    // connected. A refused password changes nothing.
    if (showSection(form, {&page})) cover.setVisible(!page.enabled());
}

} // namespace

void OcultarPaginas(Form& form) {
    form.PageControl1.setVisible(false);
    for (Control* page : form.pages()) page->setVisible(false);
}

void btCfgClick(Form& form) {
    showSection(
        form, {&form.tsConf, &form.tsParamOsc, &form.tsModulosOcS, &form.tsGestion, &form.tsGestion2, &form.tsPedidos});
}

void btOpcionesClick(Form& form) { showSection(form, {&form.tsOpciones}); }
void btTraspasoClick(Form& form) { showCoveredSection(form, form.tsCarga, form.pnConCarga); }
void btPedidosClick(Form& form) { showCoveredSection(form, form.tsDescarga, form.pnConDescarga); }
void btUtilsClick(Form& form) { showCoveredSection(form, form.tsUtil, form.pnUtils); }

void ActualizarEstadoConexion(Form& form) {
    // Reads the live state of the shop database, the ERP database and the FTP link.
    ActualizarEstadoConexion(form, form.store().isOpen(), form.erp().isOpen(), form.ftp().connected());
}

void ActualizarEstadoConexion(Form& form, bool store, bool erp, bool ftp) {
    if (store && erp && ftp) {
        form.btDesconectarTodo.setEnabled(true);
    } else if (!store && !erp && !ftp) {
        form.btDesconectarTodo.setEnabled(false);
        // Disconnecting everything also clears the tariff, company, warehouse and series labels.
        for (Control* label : {&form.lblTarifa2, &form.lblEmpresa2, &form.lblAlmacen2, &form.lblSerie2})
            label->setText(QString());
    }
    // Derived from the button rather than the arguments, so a mixed state reapplies the previous
    // all-or-nothing state.
    const bool all = form.btDesconectarTodo.enabled();

    // Work pages and actions that need every connection.
    for (Control* c : {&form.tsCarga, &form.tsDescarga, &form.tsUtil, &form.tsGestion, &form.tsGestion2,
                       &form.tsPedidos, &form.btAceptar, &form.GroupBox12, &form.GroupBox13, &form.GroupBox15,
                       &form.GroupBox23, &form.btnScriptsOsC, &form.btReasignar, &form.btTraspPortes})
        c->setEnabled(all);

    // Controls usable only while disconnected: connect-all, the timer, the option buttons and
    // configuration recovery.
    for (Control* c : {&form.btConectarTodo, &form.GroupBox11, &form.GroupBox21, &form.cbTempo, &form.cbTempo2,
                       &form.imgTempo, &form.ImgTempo2, &form.edTempo, &form.edTempo2, &form.btOpcCli, &form.btOpcArt,
                       &form.btOpcPed, &form.btOpcPed2, &form.btOpcPre, &form.btOpcSto, &form.btRecuConfig})
        c->setEnabled(!all);

    const std::pair<Control*, Control*> covers[] = {
        {&form.tsCarga, &form.pnConCarga}, {&form.tsDescarga, &form.pnConDescarga}, {&form.tsUtil, &form.pnUtils}};
    // Only the active page's cover is updated here; the others are set when showCoveredSection
    // opens them.
    for (const auto& [page, cover] : covers)
        if (form.activePage() == page->name()) cover->setVisible(!page->enabled());

    // GroupBox11 and GroupBox21 are enabled only while not all connected, so that state shows the
    // "connect to activate" note.
    form.lblConOpciones.setText(form.GroupBox11.enabled() && form.GroupBox21.enabled()
                                    ? QStringLiteral("Discriminantes y transportes desactivados, conecte para activar.")
                                    : QStringLiteral("Temporizador desactivado, desconecte para activar."));
}

void MostrarSeleccionPedidos(Form& form) {
    form.lblEmpresa2.setText(form.cbxEmpresas.text());
    form.lblSerie2.setText(form.cbxSeries.text());
    form.lblAgenteVentaPedido2.setText(form.cbxAgenteVentaPedidos.text());
}

// Wires the five section buttons to their handlers.
void registerNavigation(Form& form) {
    form.on(QStringLiteral("btCfg"), ControlEvent::Click, [&form](const QString&) { btCfgClick(form); });
    form.on(QStringLiteral("btOpciones"), ControlEvent::Click, [&form](const QString&) { btOpcionesClick(form); });
    form.on(QStringLiteral("btTraspaso"), ControlEvent::Click, [&form](const QString&) { btTraspasoClick(form); });
    form.on(QStringLiteral("btPedidos"), ControlEvent::Click, [&form](const QString&) { btPedidosClick(form); });
    form.on(QStringLiteral("btUtils"), ControlEvent::Click, [&form](const QString&) { btUtilsClick(form); });
}

} // namespace brivon
