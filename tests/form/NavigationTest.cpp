// Sections, pages, covers and the enabling rules over the connection states.
#include "form/Navigation.h"
#include "support/AppHarness.h"

#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;

namespace {

// Returns the visible pages' captions in the order form.pages() gives them, so comparisons check
// both which tabs show and their order.
QStringList visibleTabs(Form& form) {
    QStringList tabs;
    for (Control* page : form.pages())
        if (page->visible()) tabs << page->text();
    return tabs;
}

} // namespace

TEST(Navigation, FirstStartShowsBackgroundAndNothingConnected) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    EXPECT_TRUE(f.FondoProg.visible());
    EXPECT_FALSE(f.PageControl1.visible());
    EXPECT_TRUE(visibleTabs(f).isEmpty());
    EXPECT_TRUE(f.edServidor.text().isEmpty());
    EXPECT_TRUE(f.edFtpServidor.text().isEmpty());
    // The ERP path and user have defaults, while the server fields start empty.
    EXPECT_EQ(f.edBrivon.text(), "C:\\BrivonSQL\\Datos\\");
    EXPECT_EQ(f.edUsuarioBrivon.text(), "SYSDBA");
    EXPECT_FALSE(f.btDesconectarTodo.enabled());
    EXPECT_TRUE(f.btConectarTodo.enabled());
    // Pages that need a connection start disabled.
    for (Control* page : {&f.tsGestion, &f.tsGestion2, &f.tsPedidos, &f.tsCarga, &f.tsDescarga, &f.tsUtil})
        EXPECT_FALSE(page->enabled()) << page->name().toStdString();
    // The configuration and options pages can be used without a connection.
    for (Control* page : {&f.tsConf, &f.tsParamOsc, &f.tsModulosOcS, &f.tsOpciones})
        EXPECT_TRUE(page->enabled()) << page->name().toStdString();
    EXPECT_EQ(f.lblConOpciones.text(), "Discriminantes y transportes desactivados, conecte para activar.");
    EXPECT_TRUE(h.ui.messages.isEmpty());
}

TEST(Navigation, SectionsShowTheirTabs) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    f.cbProtec.setChecked(false); // the password gate has tests of its own
    f.userClick("btCfg");
    EXPECT_EQ(visibleTabs(f), QStringList({"Cfg. conexión", "Cfg. OsCommerce", "Módulos OcCommerce", "Cfg. Traspaso I",
                                           "Cfg. Traspaso II", "Cfg. Pedidos"}));
    EXPECT_EQ(f.activePage(), "tsConf");
    EXPECT_TRUE(f.PageControl1.visible());
    EXPECT_FALSE(f.FondoProg.visible());

    // Moving to another page and then clicking the section again returns to its first page.
    f.setActivePage("tsPedidos");
    f.userClick("btCfg");
    EXPECT_EQ(f.activePage(), "tsConf") << "the section opens again on its first page";

    // The options section shows a single tab.
    f.userClick("btOpciones");
    EXPECT_EQ(visibleTabs(f), QStringList({"Opciones"}));
    EXPECT_EQ(f.activePage(), "tsOpciones");
    f.userClick("btCfg");
    EXPECT_EQ(f.activePage(), "tsConf");
}

TEST(Navigation, CoverPanelFollowsThePageState) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    f.cbProtec.setChecked(false);
    // With no connection, the transfer page opens under its cover panel.
    f.userClick("btTraspaso");
    EXPECT_EQ(visibleTabs(f), QStringList({"Traspaso de Datos a Ocommerce"}));
    EXPECT_TRUE(f.pnConCarga.visible());
    EXPECT_EQ(f.pnConCarga.text(), "Opción desactivada, conecte para activar");

    // Opening all three connections hides the cover of the page already shown, without switching
    // pages.
    ActualizarEstadoConexion(f, true, true, true);
    EXPECT_FALSE(f.pnConCarga.visible()) << "the active page's cover follows the enabling";
    f.userClick("btPedidos");
    EXPECT_FALSE(f.pnConDescarga.visible());
    // Closing all three brings the cover back on the page now shown.
    ActualizarEstadoConexion(f, false, false, false);
    EXPECT_TRUE(f.pnConDescarga.visible());
    f.userClick("btUtils");
    EXPECT_TRUE(f.pnUtils.visible());
}

// Each row: the three connection states in order and whether the connected-only
// controls are enabled afterwards, starting from the state left by the row before.
TEST(Navigation, EnablingRulesOverConnectionStates) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    struct Step {
        bool store, erp, ftp;
        bool allEnabled;
    };
    // The enabling only flips when all three connections are open or all are closed. A mixed row
    // keeps what the row before left: row 4 (shop, ERP) stays enabled after row 3, and row 7 (FTP
    // only) stays disabled after row 6.
    const Step steps[] = {
        {true, false, false, false},  // only the shop: still the disconnected enabling
        {true, true, false, false},   // shop and ERP: still disconnected
        {true, true, true, true},     // the third connection enables everything
        {true, true, false, true},    // one closed again: mixed, nothing changes
        {false, true, false, true},   // still mixed
        {false, false, false, false}, // all closed: back to the disconnected state
        {false, false, true, false},  // only FTP: mixed
    };
    // Set before the loop; the all-closed row empties it, and the mixed row after it does not fill
    // it again.
    f.lblTarifa2.setText("Tarifa A");
    for (const Step& s : steps) {
        ActualizarEstadoConexion(f, s.store, s.erp, s.ftp);
        // The row is named by its states as digits, so shop and ERP open without FTP shows as
        // "110".
        SCOPED_TRACE(QString("%1%2%3").arg(s.store).arg(s.erp).arg(s.ftp).toStdString());
        // Controls that are enabled only while connected.
        for (Control* c : {&f.tsCarga, &f.tsDescarga, &f.tsUtil, &f.tsGestion, &f.tsGestion2, &f.tsPedidos,
                           &f.btAceptar, &f.GroupBox12, &f.GroupBox13, &f.GroupBox15, &f.GroupBox23, &f.btnScriptsOsC,
                           &f.btReasignar, &f.btTraspPortes, &f.btDesconectarTodo})
            EXPECT_EQ(c->enabled(), s.allEnabled) << c->name().toStdString();
        // Controls enabled only while disconnected, always the opposite of the set above.
        for (Control* c : {&f.btConectarTodo, &f.GroupBox11, &f.GroupBox21, &f.cbTempo, &f.cbTempo2, &f.imgTempo,
                           &f.ImgTempo2, &f.edTempo, &f.edTempo2, &f.btOpcCli, &f.btOpcArt, &f.btOpcPed, &f.btOpcPed2,
                           &f.btOpcPre, &f.btOpcSto, &f.btRecuConfig})
            EXPECT_EQ(c->enabled(), !s.allEnabled) << c->name().toStdString();
        // The hint on the options page changes with the same flip.
        EXPECT_EQ(f.lblConOpciones.text(), s.allEnabled
                                               ? "Temporizador desactivado, desconecte para activar."
                                               : "Discriminantes y transportes desactivados, conecte para activar.");
    }
    EXPECT_TRUE(f.lblTarifa2.text().isEmpty()) << "all closed empties the viewer labels";
}

// The viewer labels are emptied first, so the expected texts can only come from
// MostrarSeleccionPedidos copying the three selectors.
TEST(Navigation, OrderViewerLabelsCopyTheSelectors) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    f.cbxEmpresas.setText("Empresa Uno");
    f.cbxSeries.setText("Serie Web");
    f.cbxAgenteVentaPedidos.setText("Agente Tres");
    f.lblEmpresa2.setText("");
    f.lblSerie2.setText("");
    MostrarSeleccionPedidos(f);
    EXPECT_EQ(f.lblEmpresa2.text(), "Empresa Uno");
    EXPECT_EQ(f.lblSerie2.text(), "Serie Web");
    EXPECT_EQ(f.lblAgenteVentaPedido2.text(), "Agente Tres");
}

TEST(Navigation, ErrorLogLinksOpenTheLogsInTheProgramFolder) {
    AppHarness h;
    h.app->start();
    h.form().userClick("Label92");
    h.form().userClick("lblErrorScriptOSC");
    h.form().userClick("lblErroresPedidos");
    // The viewer records paths in click order, so each position pairs a label with its log in the
    // harness folder.
    EXPECT_EQ(h.ui.viewerOpened, QStringList({h.file("Errores_Varmeta.log"), h.file("Errores_Varmeta_scripts.log"),
                                              h.file("Errores_Varmeta_pedidos.log")}));
    EXPECT_TRUE(h.ui.messages.isEmpty());
}
