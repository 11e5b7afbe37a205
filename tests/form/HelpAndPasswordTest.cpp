// The help buttons' texts and the password gate of the configuration pages.
#include "form/HelpTexts.h"
#include "support/AppHarness.h"

#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;

// Each button is clicked in turn and checked against only the start of its text, because some help
// texts go on past what the table holds.
TEST(Help, EveryHelpButtonShowsItsText) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    // Each button with the start of its text (and, where it is short, all of it).
    const std::pair<const char*, const char*> buttons[] = {
        {"sbAMySql", "Se necesitan los datos de acceso a la tabla MySQL que contiene los datos de OsCommerce.\r\r"},
        {"sbAFtp", "Debemos poner la IP (xxx.xxx.xxx.xxx) o el acceso FTP que tengamos en nuestro servidor web, el "
                   "usuario y la contraseña para poder tener acceso y poder colocar las imágenes en su lugar "
                   "correpondiente.\r\r"},
        {"sbABrivon", "Para realizar la conexión con BrivonSQL es necesario poner un usuario y contraseña para tener "
                      "acceso a los datos necesario de nuestra base de datos de gestión.\r\r"},
        {"sbConex", "Se pueden proteger con contraseña las configuraciones pinchando en la casilla \"Protección con "
                    "contraseña\" y escribiendo la contraseña.\r\r"},
        {"sbAOpGen", "La opción de \"Preconfigurar tienda\" debería realizarse antes de empezar a trabajar con la "
                     "tienda, para poner unos valores óptimos de configuración que el cliente elegirá de una serie "
                     "de opciones que el programa muestra.\r\r"},
        {"SpeedButton1", "En opciones de imagen se debe poner la ruta inicial donde se guardar las imágenes.\r\r"},
        {"sbGestion", "En opciones de imagen se debe poner la ruta inicial donde se guardar las imágenes.\r\r"},
        {"SpeedButton3", "En opciones de imagen se debe poner la ruta inicial donde se guardar las imágenes.\r\r"},
        {"sbPedidos", "Para gestionar los pedidos que se realizan en OsCommerce a través de Brivon SQL se debe "
                      "seleccionar la empresa y la serie de docuementos donde se descargarán los pedidos.\r\r"},
        {"sbATempo", "El temporizador se utiliza para tener la tienda actualizada constantemente.\r\r"},
        {"sbADiscri", "Este campo se utiliza para seleccionar que formatos de artículos queremos que se suban a "
                      "OsCommerce o no.\r\r"},
        {"sbAPortes", "La tabla de portes debe crearse primeramente en OsCommerce configurando las zonas de "
                      "impuestos y asignándolas a los portes correspondientes, así mismo se deberá asignar el tipo "
                      "de IVA.\r\r"},
        {"sbACarga", "Dependiedo de la opciones seleccionadas, el programa cargará automáticamente los fabricantes, "
                     "familias, artículos, etc... que tengan la opción \"Publicar en Web\" activa.\r\r"},
        {"sbADescarga", "Aquí se gestionan los pedidos generados desde la web ya pagados por el cliente desde "
                        "OsCommerce.\r\r"},
        {"sbUtils", "Con esta opción de borrarán los datos de OsCommerce según la opción pulsada.\r\rEsta opción no "
                    "tiene vuelta atrás."},
    };
    // The captured help texts are cleared before every click, so a button that shows no text or
    // two fails on its own row instead of shifting the texts of later buttons.
    for (const auto& [button, start] : buttons) {
        h.ui.helps.clear();
        f.userClick(button);
        ASSERT_EQ(h.ui.helps.size(), 1) << button;
        EXPECT_TRUE(h.ui.helps[0].startsWith(QString::fromUtf8(start))) << button;
    }
    // After the loop only the last button's text is left in helps; its table entry is the whole
    // text, so here it is compared in full rather than by its start.
    EXPECT_EQ(h.ui.helps[0], QString::fromUtf8(buttons[std::size(buttons) - 1].second)) << "the whole text";
    // textoAyuda is called directly, without a click, to check that the sbACarga text ends with
    // the distributor sentence the table leaves out.
    EXPECT_TRUE(
        textoAyuda("sbACarga").endsWith("\r\rPara más información sobre este asunto contacte con su distribuidor."));
    // Help texts are captured apart from message boxes, so none of the help clicks may raise a
    // box.
    EXPECT_TRUE(h.ui.messages.isEmpty());
}

// Each case runs once for each section button, each time in a fresh harness, and then once for a
// tab inside the already open configuration section.
TEST(PasswordGate, GuardsEveryWayToTheConfigurationPages) {
    struct Case {
        const char* name;
        bool protect;
        const char* stored;
        // Nothing is queued for the dialog, so it returns an empty box.
        std::optional<const char*> typed; // none: the dialog closed with an empty box
        bool passes;
    };
    // The rows show the gate's rules: "Plovertin" fails against "plovertin", so the comparison
    // keeps case; an empty stored password passes an empty answer; with protection off, any answer
    // passes.
    const Case cases[] = {
        {"right password", true, "plovertin", "plovertin", true},
        {"wrong password", true, "plovertin", "Plovertin", false},
        {"empty answer", true, "plovertin", std::nullopt, false},
        {"empty password, empty answer", true, "", std::nullopt, true},
        {"protection off", false, "plovertin", "x", true},
    };
    // A passing case must raise no box at all; a failing one must raise exactly one error box with
    // this caption, icon and text.
    const auto gateError = [](AppHarness& h, const Case& c) {
        if (c.passes) {
            EXPECT_TRUE(h.ui.messages.isEmpty()) << c.name;
            return;
        }
        ASSERT_EQ(h.ui.messages.size(), 1) << c.name;
        EXPECT_EQ(h.ui.messages[0].caption, "Error");
        EXPECT_EQ(h.ui.messages[0].icon, MsgIcon::Error);
        EXPECT_EQ(h.ui.messages[0].text,
                  "La contraseña introducida no coincide.\rPor favor, contacte con su administrador.");
    };
    for (const Case& c : cases) {
        // The section buttons: a wrong answer leaves the window as it was.
        for (const char* section : {"btCfg", "btUtils"}) {
            // A new harness per section keeps the question count and the messages at zero for each
            // run.
            AppHarness h;
            h.app->start();
            Form& f = h.form();
            f.cbProtec.setChecked(c.protect);
            f.edPass.setText(c.stored);
            // The options page is opened first, so a refused section can be seen to leave
            // tsOpciones active and visible.
            f.userClick("btOpciones");
            // The answer is queued before the click that asks for it.
            if (c.typed) h.ui.passwords.push_back(*c.typed);
            f.userClick(section);
            // The question is asked exactly once whenever protection is on, whether the answer
            // passes or not.
            EXPECT_EQ(h.ui.passwordAsked, c.protect ? 1 : 0) << c.name << ' ' << section;
            EXPECT_EQ(f.activePage(),
                      c.passes ? (section == QLatin1String("btCfg") ? "tsConf" : "tsUtil") : "tsOpciones")
                << c.name << ' ' << section;
            EXPECT_EQ(f.tsOpciones.visible(), !c.passes) << c.name << ' ' << section;
            gateError(h, c);
            // Clicking the section whose page is already shown must not raise the count above 1.
            if (c.passes && c.protect) {
                f.userClick(section);
                EXPECT_EQ(h.ui.passwordAsked, 1) << "the page already shown asks nothing";
            }
        }

        // The tabs, once the section is open.
        AppHarness h;
        h.app->start();
        Form& f = h.form();
        f.cbProtec.setChecked(c.protect);
        f.edPass.setText(c.stored);
        // The stored password is queued, so btCfg passes whatever the case and tsConf is active
        // before the tab is tried.
        h.ui.passwords.push_back(c.stored);
        f.userClick("btCfg");
        ASSERT_EQ(f.activePage(), "tsConf") << c.name;
        // The count is reset so that only the question raised by the tab is counted.
        h.ui.passwordAsked = 0;
        if (c.typed) h.ui.passwords.push_back(*c.typed);
        f.userClick("tsParamOsc");
        EXPECT_EQ(h.ui.passwordAsked, c.protect ? 1 : 0) << c.name;
        EXPECT_EQ(f.activePage(), c.passes ? "tsParamOsc" : "tsConf") << c.name;
        // After either outcome PaginaAnterior is 0 and both content panels stay visible.
        EXPECT_EQ(f.PaginaAnterior, 0) << c.name;
        EXPECT_TRUE(f.pnContenidoConf.visible()) << c.name;
        EXPECT_TRUE(f.pnContenidoParamOsc.visible()) << c.name;
        gateError(h, c);
    }
}

// PageControl1's Change handler is replaced by a wrapper that queues the password and watches
// pnContenidoConf before calling the registered gate, PageControl1Change, itself.
TEST(PasswordGate, AsksWhileTheConnectionPagesShowNothingAndSparesOtherPages) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    ASSERT_TRUE(f.cbProtec.checked()) << "protected by default";
    h.ui.passwords.push_back("plovertin");
    f.userClick("btCfg");
    bool hiddenWhileAsked = false;
    f.on("PageControl1", ControlEvent::Change, [&](const QString&) {
        // The gate as registered, with a look at the contents while the question is open.
        h.ui.passwords.push_back("plovertin");
        // The observer runs whenever the panel changes, so a hidden state at any moment during the
        // gate sets the flag.
        f.pnContenidoConf.setObserver([&](Control& c) {
            if (!c.visible()) hiddenWhileAsked = true;
        });
        PageControl1Change(f);
    });
    f.userClick("tsPedidos");
    // The contents were hidden at some point while the question was open, and the tab still
    // opened.
    EXPECT_TRUE(hiddenWhileAsked);
    EXPECT_EQ(f.activePage(), "tsPedidos");

    // The options page is not guarded; a page changed by an operation never asks.
    h.ui.passwordAsked = 0;
    f.userClick("btOpciones");
    f.setActivePage("tsConf");
    EXPECT_EQ(h.ui.passwordAsked, 0);
}
