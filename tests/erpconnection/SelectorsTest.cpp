// The ERP selectors, the mode switches and the tariffs grid.
#include "connections/TariffsGrid.h"
#include "clients/erp/ErpDb.h"
#include "support/AppHarness.h"
#include "support/ErpFixture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;
using brivon::test::ErpTestDb;

namespace {

struct ConnectedApp {
    ConnectedApp() {
        // The harness starts the app, fills the three connection fields with the scratch
        // database's path and the Firebird test credentials, and clicks connect, so every test
        // built on this struct talks to the fixture ERP.
        h.app->start();
        Form& f = h.form();
        f.edBrivon.setText(db.path());
        f.edUsuarioBrivon.setText(test::firebirdUser());
        f.edPassBrivon.setText(test::firebirdPassword());
        f.click("btConectarBrivon", "btConectarTodo");
        // Messages raised while connecting are dropped here, so checks such as messages.isEmpty()
        // or texts() == {message} see only what the test itself caused.
        h.ui.clear();
    }
    // The person enters the selector, types and leaves it.
    void type(const QString& selector, const QString& text) {
        Form& f = h.form();
        f.runGuarded([&] {
            // Enter fires before the text changes, so the selector is entered holding its old
            // text; the no-match test expects that old text back after Exit.
            f.fire(selector, ControlEvent::Enter);
            f.control(selector)->setText(text);
            f.fire(selector, ControlEvent::Exit);
        });
    }
    // Declared before h, so the database exists before the harness starts the app and outlives it
    // on destruction, since members are destroyed in reverse order.
    ErpTestDb db;
    AppHarness h;
};

} // namespace

// Ids and labels come from the fixture rows: for example, "Depósito Norte" is almacén 3, and
// choosing company 2 also fills its base currency and company group. Activities are typed by code,
// and the name label gets the looked-up name.
TEST(Selectors, AMatchSetsTheIdAndTheViewerLabels) {
    ConnectedApp a;
    Form& f = a.h.form();
    a.type("cbxAlmacenes", "Depósito Norte");
    EXPECT_EQ(f.IdAlmacen, "3");
    EXPECT_EQ(f.lblAlmacen2.text(), "Depósito Norte");
    a.type("cbxEmpresas", "Comercial sin portes, S.A.");
    EXPECT_EQ(f.IdEmpresa, "2");
    EXPECT_EQ(f.MonedaBase, "2");
    EXPECT_EQ(f.GrupoEmpresas, "1");
    EXPECT_EQ(f.lblEmpresa2.text(), "Comercial sin portes, S.A.");
    a.type("cbxActividadFinal", "5");
    EXPECT_EQ(f.CodActividadFinal, "5");
    EXPECT_EQ(f.lblActividadFinal.text(), "5");
    EXPECT_EQ(f.lblNombreActFinal.text(), "Menaje y hogar");
    a.type("cbxAgenteCliente", "Agente Web");
    EXPECT_EQ(f.IdAgenteCliente, "3");
    a.type("cbxTipoClienteFact", "Distribuidor");
    EXPECT_EQ(f.IdTipoClienteFact, "3");
    EXPECT_TRUE(a.h.ui.messages.isEmpty());
}

// Every selector with a text that names nothing: its message, the previous
// text back, the id kept (emptied for the two special ones) and the focus rule.
TEST(Selectors, NoMatchShowsTheMessageAndRestoresThePreviousText) {
    // idEmptied and focusBack record how the two client selectors differ from the other ten: their
    // id is emptied, and focus is not pulled back to them.
    struct Case {
        const char* selector;
        const char* field;
        const char* message;
        bool idEmptied;
        bool focusBack;
    };
    const Case cases[] = {
        {"cbxAlmacenes", "IdAlmacen", "El almacén no existe. Por favor, introduzca un almacén válido.", false, true},
        {"cbxTarifas", "IdTarifa", "La tarifa no existe. Por favor, introduzca una tarifa válida.", false, true},
        {"cbxActividadInicial", "CodActividadInicial",
         "La actividad no existe. Por favor, introduzca una actividad válida.", false, true},
        {"cbxActividadFinal", "CodActividadFinal",
         "La actividad no existe. Por favor, introduzca una actividad válida.", false, true},
        {"cbxEmpresas", "IdEmpresa", "La empresa no existe. Por favor, introduzca una empresa válida.", false, true},
        {"cbxSeries", "IdSerie", "La serie no existe. Por favor, introduzca una serie válida.", false, true},
        {"cbxAgenteVentaPedidos", "IdAgenteVentaPedidos",
         "El agente de venta no existe. Por favor, introduzca un agente de venta válido.", false, true},
        {"cbxRegimenIVA", "IdRegimenIVA", "El régimen de IVA no existe. Por favor, introduzca un régimen válido.",
         false, true},
        {"cbxTarifaCliente", "IdTarifaCliente", "La tarifa no existe. Por favor, introduzca una tarifa válida.", false,
         true},
        {"cbxFormaPago", "IdFormaPago", "La forma de pago no existe. Por favor, introduzca una forma de pago válida.",
         false, true},
        {"cbxAgenteCliente", "IdAgenteCliente", "El agente de venta no existe. Por favor, introduzca un agente válido.",
         true, false},
        {"cbxTipoClienteFact", "IdTipoClienteFact",
         "El Tipo de Cliente Facturación no existe. Por favor, introduzca un tipo válido.", true, false},
    };
    ConnectedApp a;
    Form& f = a.h.form();
    // Quotes, a pasted text longer than any column, a code beyond the integers.
    const QString typedTexts[] = {"No existe ' or ''='", QString(300, u'Ñ'), "99999999999"};
    for (const Case& c : cases) {
        for (const QString& typed : typedTexts) {
            SCOPED_TRACE(std::string(c.selector) + " " + typed.left(20).toStdString());
            // State is reset on every pass: id "1", a known previous text, focus on another
            // control and no messages. This lets each pass check exactly one message and the
            // restored text.
            f.setFieldText(c.field, "1");
            f.control(c.selector)->setText("Texto anterior");
            f.setFocus("edServidor");
            a.h.ui.clear();
            a.type(c.selector, typed);
            EXPECT_EQ(a.h.ui.texts(), QStringList({c.message}));
            EXPECT_EQ(f.control(c.selector)->text(), "Texto anterior");
            QString id;
            f.fieldText(c.field, id);
            EXPECT_EQ(id, c.idEmptied ? "" : "1");
            // When focusBack is false, focus stays on edServidor, where it was put before typing.
            EXPECT_EQ(f.focusedControl(), c.focusBack ? c.selector : "edServidor");
        }
    }
}

// A wildcard, a quote trick, a trailing backslash, an empty text and a lower-case spelling of an
// existing name all fail to match. So the lookup is exact and case-sensitive, and each attempt
// gives one message and leaves IdAlmacen at 2.
TEST(Selectors, TypedTextMatchesOnlyTheLiteralName) {
    ConnectedApp a;
    Form& f = a.h.form();
    for (const char* typed : {"Almac%", "Almacén Central' or '1'='1", "Almacén Central\\", "", "almacén central"}) {
        a.h.ui.clear();
        f.IdAlmacen = "2";
        a.type("cbxAlmacenes", typed);
        EXPECT_EQ(a.h.ui.texts().size(), 1) << typed;
        EXPECT_EQ(f.IdAlmacen, "2") << typed;
    }
    a.h.ui.clear();
    // A code followed by SQL text is not evaluated as a condition; it simply names no activity.
    a.type("cbxActividadInicial", "1 or 1=1");
    EXPECT_EQ(a.h.ui.texts(), QStringList({"La actividad no existe. Por favor, introduzca una actividad válida."}));
}

TEST(Selectors, ActivityRestoresItsNameLabelToo) {
    ConnectedApp a;
    Form& f = a.h.form();
    a.type("cbxActividadInicial", "2");
    // ASSERT rather than EXPECT, since the restore checks below are meaningless if code 2 did not
    // first set "Bebidas".
    ASSERT_EQ(f.lblNombreActInicial.text(), "Bebidas");
    a.type("cbxActividadInicial", "7");
    EXPECT_EQ(f.cbxActividadInicial.text(), "2");
    EXPECT_EQ(f.lblNombreActInicial.text(), "Bebidas");
    EXPECT_EQ(f.CodActividadInicial, "2");
}

// The harness is never connected here, so no lookup can run at all.
TEST(Selectors, EmptyAgentClearsTheIdWithoutTheErp) {
    AppHarness h; // not connected
    h.app->start();
    Form& f = h.form();
    f.IdAgenteCliente = "1";
    f.IdAlmacen = "1";
    f.runGuarded([&] {
        f.cbxAgenteCliente.setText("");
        f.fire("cbxAgenteCliente", ControlEvent::Exit);
        f.cbxAlmacenes.setText("Ninguno");
        f.fire("cbxAlmacenes", ControlEvent::Exit);
    });
    // An empty agent text clears the id even without the ERP and shows no message.
    EXPECT_EQ(f.IdAgenteCliente, "");
    EXPECT_EQ(f.IdAlmacen, "1") << "leaving a selector while disconnected changes nothing";
    EXPECT_TRUE(h.ui.messages.isEmpty());
}

// No connection is needed, because these switches only change the form's own controls.
TEST(ModeSwitches, RadioButtonsDriveLabelsGridAndNameChoice) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    f.cbxAlmacenes.setText("Tienda Logroño");
    f.userClick("rbAlmacen");
    EXPECT_TRUE(f.lblAlmacen2.visible());
    EXPECT_FALSE(f.lblAlmacen3.visible());
    EXPECT_EQ(f.lblAlmacen2.text(), "Tienda Logroño");
    f.userClick("rbTarifa");
    EXPECT_FALSE(f.dbGridTarifas.enabled());
    EXPECT_TRUE(f.lblTarifa2.visible());
    f.userClick("rbTarifas");
    EXPECT_TRUE(f.dbGridTarifas.enabled());
    EXPECT_TRUE(f.lblTarifa3.visible());
    f.userClick("rbAgenteVentaPedido");
    EXPECT_TRUE(f.lblAgenteVentaPedido2.visible());
    EXPECT_FALSE(f.lblAgenteVentaPedido3.visible());

    f.userClick("rbNombreNo");
    // Choosing part number "No" checks rbNombreSi and locks both name buttons. Choosing "Si"
    // unlocks them again.
    f.userClick("rbPartNumberNo");
    EXPECT_TRUE(f.rbNombreSi.checked()) << "the web subtitle as model forces the name as name";
    EXPECT_FALSE(f.rbNombreSi.enabled());
    EXPECT_FALSE(f.rbNombreNo.enabled());
    f.userClick("rbPartNumberSi");
    EXPECT_TRUE(f.rbNombreNo.enabled());

    f.userClick("rbTraspasarPorFecha");
    // The two date-transfer radio groups move together: picking by date in the first also checks
    // by date in the second.
    EXPECT_TRUE(f.rbTraspasarPorFecha2.checked());
    EXPECT_FALSE(f.rbTraspasarTodo2.checked());

    // Both states are tried, so the nine client controls must follow the checkbox both on and off,
    // not just once.
    for (bool on : {true, false}) {
        f.cbClientesAutomaticos.setChecked(on);
        for (Control* c :
             {&f.cbxRegimenIVA, &f.cbxFormaPago, &f.cbxTarifaCliente, &f.cbxAgenteCliente, &f.cbxTipoClienteFact,
              &f.rbEnlaceEmail, &f.rbEnlaceNIF, &f.rbNombreApellidos, &f.rbApellidosNombre})
            EXPECT_EQ(c->enabled(), on) << c->name().toStdString();
    }
}

TEST(TariffsGrid, SiAndNoRoundTripThroughTheErp) {
    struct Case {
        QVariant stored;
        const char* shown;
    };
    // Only 1 shows "Si". Both 0 and null show "No", and any other value, such as 2, shows an empty
    // cell.
    for (const Case& c : {Case{1, "Si"}, Case{0, "No"}, Case{QVariant(), "No"}, Case{2, ""}})
        EXPECT_EQ(tariffFlagText(c.stored), c.shown) << c.stored.toString().toStdString();

    ConnectedApp a;
    Form& f = a.h.form();
    // Returns the row index for a tariff code, or -1 when no row has it.
    const auto rowOf = [&f](const QString& code) {
        for (int i = 0; i < f.tTarifas.size(); ++i)
            if (f.tTarifas[i].codigo == code) return i;
        return -1;
    };
    // The first row being COL shows that the tariffs are loaded ordered by code.
    ASSERT_EQ(f.tTarifas.first().codigo, "COL") << "ordered by code";
    const int esp = rowOf("ESP");
    const int internal = rowOf("INT");
    ASSERT_GE(esp, 0);
    EXPECT_EQ(tariffFlagText(f.tTarifas[esp].usoWeb), "");
    // Grid lines are code, name, usage and default, separated by tabs. ESP's stored 2 shows as an
    // empty usage cell.
    EXPECT_EQ(f.dbGridTarifas.items().value(esp), "ESP\tEspecial\t\tNo") << "what the grid shows";
    editTariffFlag(f, esp, "USO_WEB", "si");
    // An edit is accepted only for the exact text "Si" or "No"; anything else leaves the stored
    // value as it was.
    EXPECT_EQ(f.tTarifas[esp].usoWeb.toInt(), 2) << "lower-case si changes nothing";
    editTariffFlag(f, internal, "USO_WEB", "Si");
    editTariffFlag(f, internal, "PREDET_WEB", "No");
    EXPECT_EQ(tariffFlagText(f.tTarifas[internal].usoWeb), "Si");
    EXPECT_EQ(f.dbGridTarifas.items().value(internal), "INT\tInterna\tSi\tNo");

    // Disconnecting commits the edits: a new connection reads them.
    f.click("btDesconBrivon", "btDesconectarTodo");
    // A separate connection is opened, so it can see only what the disconnect committed.
    ErpDb check;
    ErpParams params;
    params.database = a.db.path();
    params.password = test::firebirdPassword();
    check.open(params);
    ErpQuery q = check.query("select uso_web, predet_web from tarifas where codigo = 'INT'");
    q.open();
    ASSERT_TRUE(q.next());
    // "Si" is stored as 1 and "No" as 0, the reverse of tariffFlagText.
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 0);
}
