// The ERP connection, the selector lists and the stored selections, against
// copies of the ERP test database (embedded and through the loopback server).
#include "connections/ErpConnection.h"
#include "clients/erp/ErpDb.h"
#include "support/AppHarness.h"
#include "support/ErpFixture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;
using brivon::test::ErpTestDb;

namespace {

// The password defaults to the environment's Firebird password, so a test can pass a wrong one
// instead.
void fillErp(Form& f, const QString& database, const QString& password = test::firebirdPassword()) {
    f.edBrivon.setText(database);
    f.edUsuarioBrivon.setText(test::firebirdUser());
    f.edPassBrivon.setText(password);
}

} // namespace

TEST(ErpDatabaseName, ServerPathsWithBackslashesBecomeServerColonPath) {
    struct Case {
        const char* typed;
        const char* name;
    };
    const Case cases[] = {
        {"\\\\SRV01\\C:\\BrivonSQL\\Datos\\EMPRESA.FDB", "SRV01:C:\\BrivonSQL\\Datos\\EMPRESA.FDB"},
        {"\\\\localhost\\/var/lib/datos/empresa.fdb", "localhost:/var/lib/datos/empresa.fdb"},
        {"C:\\BrivonSQL\\Datos\\EMPRESA.FDB", "C:\\BrivonSQL\\Datos\\EMPRESA.FDB"},
        {"SRV01:C:\\Datos\\EMPRESA.FDB", "SRV01:C:\\Datos\\EMPRESA.FDB"},
        {"/var/lib/datos/empresa.fdb", "/var/lib/datos/empresa.fdb"},
        {"", ""},
    };
    // Streaming c.typed names the failing case in the report.
    for (const Case& c : cases) EXPECT_EQ(erpDatabaseName(c.typed), c.name) << c.typed;
}

TEST(ErpConnection, FillsTheListsAndShowsTheStoredSelectionsByName) {
    ErpTestDb db;
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    fillErp(f, db.path());
    // Stored ids set before connecting; the connect shows each selector's text by finding the name
    // that belongs to the stored id.
    f.IdAlmacen = "2";
    f.CodActividadInicial = "1";
    f.CodActividadFinal = "4";
    f.IdTarifa = "99"; // no longer in the ERP
    f.IdEmpresa = "1";
    f.IdSerie = "1";
    f.IdAgenteVentaPedidos = "2";
    f.IdAgenteCliente = "";
    f.IdTipoClienteFact = "2";
    f.userClick("btConectarBrivon");

    EXPECT_EQ(h.ui.texts(), QStringList({"La conexión a Brivon se ha realizado correctamente."}));
    EXPECT_TRUE(f.erp().isOpen());
    // The activity lists hold codes in code order.
    EXPECT_EQ(f.cbxActividadInicial.items(), QStringList({"1", "2", "3", "5", "9"})) << "activities by code";
    EXPECT_EQ(f.cbxActividadFinal.items(), f.cbxActividadInicial.items());
    EXPECT_EQ(f.cbxAlmacenes.items(), QStringList({"Almacén Central", "Tienda Logroño", "Depósito Norte"}));
    EXPECT_EQ(f.cbxAgenteCliente.items(), QStringList({"Ana López Sáenz", "Íñigo Martínez", "Agente Web"}));
    // Both tariff selectors list the ERP's 12 tariffs.
    EXPECT_EQ(f.cbxTarifas.items().size(), 12);
    EXPECT_EQ(f.cbxTarifaCliente.items(), f.cbxTarifas.items());

    EXPECT_EQ(f.cbxAlmacenes.text(), "Tienda Logroño");
    EXPECT_EQ(f.cbxActividadInicial.text(), "1");
    EXPECT_EQ(f.lblNombreActInicial.text(), "Alimentación");
    EXPECT_EQ(f.cbxActividadFinal.text(), "9");
    EXPECT_EQ(f.lblNombreActFinal.text(), "Obsoletos");
    EXPECT_EQ(f.cbxTarifas.text(), "") << "a stored id that no longer exists leaves the text empty";
    EXPECT_EQ(f.IdTarifa, "99");
    EXPECT_EQ(f.cbxEmpresas.text(), "Brivon Demo, S.L.");
    EXPECT_EQ(f.cbxSeries.text(), "Pedidos Web");
    EXPECT_EQ(f.cbxAgenteVentaPedidos.text(), "Íñigo Martínez");
    EXPECT_EQ(f.cbxAgenteCliente.text(), "");
    EXPECT_EQ(f.cbxTipoClienteFact.text(), "Empresa");
    EXPECT_EQ(f.lblAlmacen2.text(), "Tienda Logroño") << "the viewer labels follow the selectors";
    EXPECT_EQ(f.tTarifas.size(), 12) << "the tariffs grid is open";

    // Connecting again while connected says nothing and reloads everything.
    h.ui.clear();
    // Text typed into a selector is replaced on reconnect by the name of the stored id.
    f.cbxAlmacenes.setText("cualquier cosa");
    f.IdSerie = "99999999999"; // beyond the ERP's integer ids: names no record
    f.userClick("btConectarBrivon");
    EXPECT_TRUE(h.ui.messages.isEmpty());
    EXPECT_EQ(f.cbxAlmacenes.text(), "Tienda Logroño");
    // A stored id that names no record leaves the selector empty.
    EXPECT_EQ(f.cbxSeries.text(), "");

    f.userClick("btDesconBrivon");
    EXPECT_EQ(h.ui.texts(), QStringList({"La desconexión de Brivon SQL se ha realizado correctamente."}));
    EXPECT_FALSE(f.erp().isOpen());
}

TEST(ErpConnection, ThroughTheServerWithItsPassword) {
    // Skips rather than fails when the loopback server is not running.
    if (!test::firebirdServerUp()) GTEST_SKIP() << "the loopback Firebird server is not running";
    ErpTestDb db;
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    fillErp(f, "\\\\localhost\\" + db.path());
    f.click("btConectarBrivon", "btConectarTodo");
    EXPECT_TRUE(h.ui.messages.isEmpty()) << h.ui.texts().join('|').toStdString();
    EXPECT_EQ(f.cbxSeries.items().size(), 3);
    f.click("btDesconBrivon", "btDesconectarTodo");

    // The server path with a wrong password must fail.
    fillErp(f, db.serverPath(), "not-the-password");
    f.userClick("btConectarBrivon");
    // Two messages: the connect failure first, then the list query's error.
    ASSERT_EQ(h.ui.messages.size(), 2);
    EXPECT_TRUE(h.ui.messages[0].text.startsWith("No se puede conectar a Brivon por "))
        << h.ui.messages[0].text.toStdString();
    EXPECT_EQ(h.ui.messages[1].caption, kAppTitle) << "the list query's own error ends the operation";
    // No message may contain the password that was typed.
    for (const Message& m : h.ui.messages) EXPECT_FALSE(m.text.contains("not-the-password"));
    EXPECT_FALSE(f.erp().isOpen());
    EXPECT_TRUE(f.cbxAlmacenes.items().isEmpty()) << "the lists were emptied before the failure";
}

TEST(ErpConnection, MissingDatabaseOrServerEndsTheOperation) {
    struct Case {
        const char* what;
        QString database;
    };
    const Case cases[] = {
        {"missing file", "/var/lib/brivon-services/firebird-data/no-such-file.fdb"},
        {"the default folder", "C:\\BrivonSQL\\Datos\\"},
        {"nothing listening", "127.0.0.1/1:/tmp/empresa.fdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness h;
        h.app->start();
        fillErp(h.form(), c.database);
        h.form().userClick("btConectarBrivon");
        ASSERT_EQ(h.ui.messages.size(), 2);
        EXPECT_TRUE(h.ui.messages[0].text.startsWith("No se puede conectar a Brivon por "));
        // The prefix is 34 characters, so more than 40 means a reason of at least 7 characters
        // follows it.
        EXPECT_GT(h.ui.messages[0].text.size(), 40);
        // The second message is shown with the error icon.
        EXPECT_EQ(h.ui.messages[1].icon, MsgIcon::Error);
        EXPECT_FALSE(h.form().erp().isOpen());
    }
}

TEST(ErpConnection, FileButtonDisconnectsSilentlyAndTakesTheChosenPath) {
    ErpTestDb db;
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    fillErp(f, db.path());
    f.click("btConectarBrivon", "btConectarTodo");
    ASSERT_TRUE(f.erp().isOpen());
    // Queues the path the file dialog will return.
    h.ui.files.push_back("/datos/otra.fdb");
    f.userClick("btBrivon");
    // Choosing a file closes the open database first, without showing any message.
    EXPECT_FALSE(f.erp().isOpen());
    EXPECT_TRUE(h.ui.messages.isEmpty());
    EXPECT_EQ(f.edBrivon.text(), "/datos/otra.fdb");
    ASSERT_EQ(h.ui.dialogs.size(), 1);
    EXPECT_EQ(h.ui.dialogs[0].filter, "Interbase/FireBird (*.gdb , *.fdb)|*.gdb;*.fdb");
    // The dialog opens at the database path that was in use.
    EXPECT_EQ(h.ui.dialogs[0].startPath, db.path());
}
