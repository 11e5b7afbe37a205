// Connecting the shop database and the FTP account from the window, against
// the loopback MariaDB server and pure-ftpd.
#include "connections/FtpConnection.h"
#include "clients/ftp/FtpClient.h"
#include "clients/erp/ErpDb.h"
#include "clients/store/StoreDb.h"
#include "ini/IniFile.h"
#include "support/AppHarness.h"
#include "support/ErpFixture.h"
#include "support/StoreFixture.h"
#include "support/TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;
using brivon::test::ScriptedUi;
using brivon::test::StoreFixtureDb;

namespace {

// The server box takes "host:port".
void fillStore(Form& f, const StoreFixtureDb& db) {
    f.edServidor.setText(QStringLiteral("%1:%2").arg(db.host()).arg(db.port()));
    f.edBD.setText(db.name());
    f.edUsuario.setText(db.user());
    f.edClave.setText(db.password());
}

// By default the images path is catalog/images/ with no subfolder.
void fillFtp(Form& f, const QString& imagesPath = "catalog/images/", const QString& sub = {}) {
    f.edFtpServidor.setText(test::ftpHost());
    f.edFtpUsuario.setText(test::ftpUser());
    f.edFtpClave.setText(test::ftpPassword());
    f.edFtpImgOr.setText(imagesPath);
    f.edFtpImg.setText(sub);
}

// Checks each message shown during the test, not only the last one.
void expectNoSecret(const ScriptedUi& ui, const QString& secret) {
    for (const Message& m : ui.messages) EXPECT_FALSE(m.text.contains(secret)) << m.text.toStdString();
}

} // namespace

TEST(FtpFolder, ImagesPathAndSubFolderJoinWithOneSlash) {
    struct Case {
        const char* images;
        const char* sub;
        const char* folder;
    };
    // The parts join with exactly one slash, and the result always ends in a slash. An empty
    // images path gives a folder starting at "/". For example, "catalog/images" + "/fotos" gives
    // "catalog/images/fotos/".
    const Case cases[] = {
        {"catalog/images/", "", "catalog/images/"},
        {"catalog/images", "fotos", "catalog/images/fotos/"},
        {"catalog/images/", "/fotos", "catalog/images/fotos/"},
        {"catalog/images/", "fotos/", "catalog/images/fotos/"},
        {"catalog/images", "/fotos", "catalog/images/fotos/"},
        {"", "", "/"},
        {"", "fotos", "/fotos/"},
        {"catalog/images", "", "catalog/images/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(composeCarpetaImagenesFTP(c.images, c.sub), c.folder) << c.images << " + " << c.sub;
}

TEST(StoreConnection, ConnectsLoudlyOrSilentlyByItsSender) {
    StoreFixtureDb db;
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    fillStore(f, db);
    // userClick is a click with the button itself as sender, so results are reported.
    f.userClick("btConectarMy");
    EXPECT_TRUE(f.store().isOpen());
    EXPECT_EQ(h.ui.texts(),
              QStringList({"La conexión a MySQL se ha realizado correctamente.\rLa conexión no está cifrada."}));
    EXPECT_EQ(h.ui.messages[0].caption, "Correcto");
    EXPECT_TRUE(f.btAceptar.enabled());
    EXPECT_TRUE(f.btnScriptsOsC.enabled()) << "enabled whatever the other connections";
    // The loading page waits for more than the shop connection.
    EXPECT_FALSE(f.tsCarga.enabled());

    h.ui.clear();
    f.click("btDesconMy", "btDesconectarTodo");
    EXPECT_FALSE(f.store().isOpen());
    EXPECT_FALSE(f.btAceptar.enabled());
    f.click("btConectarMy", "btConectarTodo");
    EXPECT_TRUE(f.store().isOpen());
    EXPECT_TRUE(h.ui.messages.isEmpty()) << "silent under Conectar todo and Desconectar todo";

    f.userClick("btDesconMy");
    EXPECT_EQ(h.ui.texts(), QStringList({"La desconexión de MySQL se ha realizado correctamente."}));
    h.ui.clear();
    // A second disconnect with the shop already closed shows no message.
    f.userClick("btDesconMy");
    EXPECT_TRUE(h.ui.messages.isEmpty()) << "nothing to disconnect, nothing said";
}

TEST(StoreConnection, LanguageFollowsTheStoredIdOrTheFirstBySortOrder) {
    StoreFixtureDb db;
    // Sort order 0 puts language 3 first.
    db.exec("update languages set sort_order = 0 where languages_id = 3"); // Spanish first
    // At least two languages, so the grid has another row to pick.
    ASSERT_GE(db.query("select count(*) from languages").value(0).value(0).toInt(), 2);

    struct Case {
        const char* stored;
        const char* expected;
    };
    // A stored id the shop has ("1") is kept. One it lacks ("99"), or an empty one, falls back to
    // 3, the first by sort order.
    for (const Case& c : {Case{"1", "1"}, Case{"99", "3"}, Case{"", "3"}}) {
        AppHarness h;
        h.app->start();
        Form& f = h.form();
        fillStore(f, db);
        f.IdIdioma = c.stored;
        f.click("btConectarMy", "btConectarTodo");
        EXPECT_EQ(f.IdIdioma, c.expected) << "stored " << c.stored;
        // Grid rows and idiomaIds line up index for index.
        EXPECT_EQ(f.dbGIdioma.items().size(), f.idiomaIds.size());
        EXPECT_EQ(f.idiomaIds.at(f.dbGIdioma.position()), f.IdIdioma);
        // Picking another row of the grid changes the upload language.
        const int other = f.dbGIdioma.position() == 0 ? 1 : 0;
        f.dbGIdioma.setPosition(other);
        f.userClick("dbGIdioma");
        EXPECT_EQ(f.IdIdioma, f.idiomaIds.at(other));
    }
}

TEST(StoreConnection, AShopWithoutLanguagesEndsTheConnect) {
    StoreFixtureDb db;
    db.exec("delete from languages");
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    fillStore(f, db);
    f.userClick("btConectarMy");
    // The connection itself succeeds, and only the empty language list ends the operation.
    EXPECT_EQ(h.ui.texts(),
              QStringList({"La conexión a MySQL se ha realizado correctamente.\rLa conexión no está cifrada.",
                           "La tienda no tiene ningún idioma dado de alta."}));
    // The closing box uses the program title as its caption.
    EXPECT_EQ(h.ui.messages.back().caption, kAppTitle);
}

TEST(StoreConnection, EmptyRequiredBoxesAreNamedAndFocused) {
    struct Case {
        const char* empty;
        const char* message;
    };
    const Case cases[] = {{"edUsuario", "Indique un valor en Usuario"},
                          {"edServidor", "Indique un valor en Servidor"},
                          {"edBD", "Indique un valor en Base de Datos"}};
    for (const Case& c : cases) {
        AppHarness h;
        h.app->start();
        Form& f = h.form();
        // The port is never reached: the empty box is named before any connect is tried.
        f.edServidor.setText("127.0.0.1:1");
        f.edBD.setText("x");
        f.edUsuario.setText("u");
        f.control(c.empty)->setText("");
        f.userClick("btConectarMy");
        EXPECT_EQ(h.ui.texts(), QStringList({c.message}));
        // Focus moves to the empty box.
        EXPECT_EQ(f.focusedControl(), c.empty);
        EXPECT_FALSE(f.btAceptar.enabled());
    }
}

// A refused connect reports the client's text; the languages list then tries
// the shop again and its own error ends the operation in the standard box.
TEST(StoreConnection, FailuresShowTheServersTextAndEndTheOperation) {
    StoreFixtureDb db;
    struct Case {
        const char* what;
        std::function<void(Form&)> spoil;
        const char* errorPart;
    };
    // Each case breaks one part of a working setup, and errorPart is text the server's error must
    // contain.
    const Case cases[] = {
        {"wrong password", [](Form& f) { f.edClave.setText("not-the-password"); }, "Access denied"},
        {"unknown database", [](Form& f) { f.edBD.setText("no_such_shop"); }, "no_such_shop"},
        {"nothing listening", [](Form& f) { f.edServidor.setText("127.0.0.1:1"); }, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness h;
        h.app->start();
        Form& f = h.form();
        fillStore(f, db);
        c.spoil(f);
        f.userClick("btConectarMy");
        // The client's error comes first. The second box comes from the languages list trying the
        // shop again.
        ASSERT_EQ(h.ui.messages.size(), 2);
        EXPECT_TRUE(h.ui.messages[0].text.startsWith("No se puede conectar a MySQL por "));
        EXPECT_TRUE(h.ui.messages[0].text.contains(c.errorPart)) << h.ui.messages[0].text.toStdString();
        EXPECT_EQ(h.ui.messages[0].icon, MsgIcon::Error);
        EXPECT_EQ(h.ui.messages[1].caption, kAppTitle) << "the standard error box";
        EXPECT_FALSE(f.store().isOpen());
        EXPECT_FALSE(f.btAceptar.enabled()) << "the operation ended before step 7";
        expectNoSecret(h.ui, "not-the-password");
        // Neither the wrong password nor the real one may appear in any message.
        expectNoSecret(h.ui, db.password());
    }
}

TEST(FtpConnection, ConnectsIntoThePicturesFolder) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    // "catalog" and "images" join into catalog/images/.
    fillFtp(f, "catalog", "images");
    f.userClick("btConectarFTP");
    EXPECT_EQ(h.ui.texts(), QStringList({"La conexión se ha realizado correctamente.\rLa conexión no está cifrada."}));
    EXPECT_TRUE(f.ftp().connected());
    EXPECT_EQ(f.CarpetaImagenesFTP, "catalog/images/");

    h.ui.clear();
    f.userClick("btConectarFTP");
    // The client refuses a connect while already connected, and the failed attempt leaves it
    // disconnected.
    ASSERT_EQ(h.ui.messages.size(), 1) << "a second Conectar is refused by the client";
    EXPECT_TRUE(h.ui.messages[0].text.startsWith("No se puede conectar al ftp por "));
    EXPECT_FALSE(f.ftp().connected());

    f.click("btConectarFTP", "btConectarTodo");
    EXPECT_TRUE(f.ftp().connected());
    h.ui.clear();
    f.userClick("btDesconFTP");
    EXPECT_EQ(h.ui.texts(), QStringList({"La desconexión de FTP se ha realizado correctamente."}));
    EXPECT_FALSE(f.ftp().connected());
}

TEST(FtpConnection, RefusedLoginOrMissingFolderLeavesItClosed) {
    struct Case {
        const char* what;
        std::function<void(Form&)> spoil;
    };
    const Case cases[] = {
        {"wrong password", [](Form& f) { f.edFtpClave.setText("not-the-password"); }},
        {"missing folder", [](Form& f) { f.edFtpImgOr.setText("catalog/no-such-folder"); }},
        {"no server", [](Form& f) { f.edFtpServidor.setText("127.0.0.2"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness h;
        h.app->start();
        Form& f = h.form();
        fillFtp(f);
        c.spoil(f);
        f.click("btConectarFTP", "btConectarTodo");
        ASSERT_EQ(h.ui.messages.size(), 1) << "failures are shown even when silenced";
        EXPECT_TRUE(h.ui.messages[0].text.startsWith("No se puede conectar al ftp por "));
        // Some reason text must follow the prefix.
        EXPECT_GT(h.ui.messages[0].text.size(), QString("No se puede conectar al ftp por ").size());
        EXPECT_FALSE(f.ftp().connected());
        expectNoSecret(h.ui, "not-the-password");
    }
}

// "Conectar todo" reloads the stored settings, connects the three systems
// silently, enables the connected-only pages and closes the FTP account again.
TEST(ConnectAll, ConnectsAllThreeAndEnablesThePages) {
    StoreFixtureDb db;
    test::ErpTestDb erp;
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    fillStore(f, db);
    fillFtp(f);
    f.edBrivon.setText(erp.path());
    f.edPassBrivon.setText(test::firebirdPassword());
    // The company and series ids select the ERP rows whose names the labels show below.
    f.IdEmpresa = "1";
    f.IdSerie = "1";
    // Makes the language fallback run once the file is reloaded.
    f.IdIdioma = "77"; // not a language of the shop
    h.ui.answers.push_back(MsgResult::No);
    f.userClick("btGuardar");
    h.ui.clear();

    // An unsaved edit, which the reload must replace.
    f.edBD.setText("unsaved_edit");
    f.userClick("btConectarTodo");
    // Nothing is shown at all, not even the confirmations.
    EXPECT_TRUE(h.ui.messages.isEmpty()) << h.ui.texts().join("|").toStdString();
    EXPECT_EQ(f.edBD.text(), db.name()) << "unsaved edits give way to the stored values";
    EXPECT_TRUE(f.store().isOpen());
    EXPECT_TRUE(f.erp().isOpen());
    EXPECT_FALSE(f.ftp().connected()) << "Conectar todo closes the FTP account at the end";
    for (Control* page : {&f.tsCarga, &f.tsDescarga, &f.tsUtil, &f.tsGestion, &f.tsGestion2, &f.tsPedidos})
        EXPECT_TRUE(page->enabled()) << page->name().toStdString();
    EXPECT_FALSE(f.btConectarTodo.enabled());
    EXPECT_TRUE(f.btDesconectarTodo.enabled());
    // The labels show the ERP names of the stored company and series.
    EXPECT_EQ(f.lblEmpresa2.text(), "Brivon Demo, S.L.");
    EXPECT_EQ(f.lblSerie2.text(), "Pedidos Web");
    EXPECT_TRUE(f.idiomaIds.contains(f.IdIdioma)) << "reloading the file keeps a language of the shop";
    EXPECT_EQ(f.idiomaIds.at(f.dbGIdioma.position()), f.IdIdioma);

    // One system closed by its own button: a mixed state keeps the enabling.
    f.click("btDesconBrivon", "btDesconectarTodo");
    EXPECT_TRUE(f.tsCarga.enabled());
    // A direct click still says nothing and closes every connection.
    f.userClick("btDesconectarTodo");
    EXPECT_FALSE(f.store().isOpen());
    EXPECT_FALSE(f.tsCarga.enabled());
    EXPECT_TRUE(f.btConectarTodo.enabled());
    EXPECT_TRUE(h.ui.messages.isEmpty());
}

TEST(ConnectAll, AnUnreachableShopEndsTheSequence) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    // The required boxes are filled so the connect is tried and fails at the server.
    f.edServidor.setText("127.0.0.1:1");
    f.edBD.setText("x");
    f.edUsuario.setText("u");
    fillFtp(f);
    h.ui.answers.push_back(MsgResult::No);
    f.userClick("btGuardar");
    h.ui.clear();
    f.userClick("btConectarTodo");
    // The client error and the standard box, and nothing from the later steps.
    ASSERT_EQ(h.ui.messages.size(), 2) << h.ui.texts().join("|").toStdString();
    EXPECT_TRUE(h.ui.messages[0].text.startsWith("No se puede conectar a MySQL por "));
    EXPECT_EQ(h.ui.messages[1].caption, kAppTitle);
    // The FTP account, though filled in, was never reached.
    EXPECT_FALSE(f.ftp().connected()) << "the FTP connect never ran";
    EXPECT_FALSE(f.erp().isOpen());
}
