// The main window over the real program core: pages and sections as the
// staff see them, and the two-way binding between widgets and the form model.
#include "MainWindow.h"
#include "HeadlessUi.h"
#include "QtUi.h"
#include "clients/ftp/FtpClient.h"
#include "support/AppHarness.h"
#include "support/LoopbackSocket.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace brivon;

// Readable failure output for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// Joins the items with ", " inside braces, so a failed list comparison prints, for example,
// {Opciones, Utilidades}.
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace {

// Each test gets a fresh harness and window. The window is declared after the harness, so it is
// destroyed first; this matters because it is built over the harness's core.
class WindowTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. The offscreen platform is chosen only when none is set, so
    // the tests can run without a display. The QApplication is created only once, and its argc and
    // argv are static because Qt keeps references to them for the application's lifetime.
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_window";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv); // lives until the process ends
        }
    }

    // As the program starts: the window is built, then the core starts, then the window shows.
    void SetUp() override {
        // The window binds to the core before the core starts, matching the program's own start-up
        // order.
        window = std::make_unique<MainWindow>(*h.app);
        h.app->start();
        window->show();
        window->activateWindow();
        // Lets the show and activation events run before any test inspects the window.
        settle();
    }

    // Runs the event queue three times, so events posted while earlier ones were handled are
    // delivered too.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    Form& form() { return h.form(); }

    template <class W>
    W* widget(const char* name) {
        // Looks the widget up by its control name. A missing widget or one of another class is
        // reported as a non-fatal failure naming the control, and null is still returned.
        auto* w = qobject_cast<W*>(window->controlWidget(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void click(const char* name) {
        // Goes through QAbstractButton::click so the same signals fire as for a real click; the
        // queue is then settled.
        widget<QAbstractButton>(name)->click();
        settle();
    }

    // The configuration section, protected by default, with its password.
    void openConfiguration() {
        // Queues the answer the harness UI gives when a password is asked. It must be in place
        // before the click, because the prompt comes while the click is handled.
        h.ui.passwords.push_back(QStringLiteral("plovertin"));
        click("btCfg");
    }

    QStringList visibleTabs() const {
        QStringList captions;
        const QTabWidget* tabs = window->pageControl();
        // Keeps only tabs that are currently visible, in page order.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i)) captions << tabs->tabText(i);
        return captions;
    }

    // Caption of the current page; an index of -1 gives an empty caption.
    QString currentTab() const { return window->pageControl()->tabText(window->pageControl()->currentIndex()); }

    void screenshot(const char* file) {
        // Saves next to the build output given by BRIVON_BUILD_DIR. A failed save is only an
        // expectation failure, so the test goes on.
        const QString path = QStringLiteral(BRIVON_BUILD_DIR "/") + QString::fromLatin1(file);
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    }

    test::AppHarness h;
    std::unique_ptr<MainWindow> window;
};

// The six configuration pages, which come first in the page control in this order.
const QStringList kConfigurationTabs = {"Cfg. conexión",   "Cfg. OsCommerce",  "Módulos OcCommerce",
                                        "Cfg. Traspaso I", "Cfg. Traspaso II", "Cfg. Pedidos"};

TEST_F(WindowTest, OpensWithTitleSectionsAndEveryPage) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Brivon SQL - OsCommerce v2.2RC2a Junio 2012"));
    EXPECT_EQ(window->size(), QSize(773, 723));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    QStringList tabs;
    // Lists all tabs, hidden or not.
    for (int i = 0; i < window->pageControl()->count(); ++i) tabs << window->pageControl()->tabText(i);
    const QStringList others = {"Opciones", "Traspaso de Datos a Ocommerce", "Descarga de Pedidos a Brivon SQL",
                                "Utilidades"};
    EXPECT_EQ(tabs, kConfigurationTabs + others);

    QStringList sections;
    for (const char* name : {"btCfg", "btOpciones", "btTraspaso", "btPedidos", "btUtils", "btSalir"})
        sections << widget<QPushButton>(name)->text();
    EXPECT_EQ(sections, (QStringList{"Configuración", "Opciones", "Traspaso", "Pedidos", "Utilidades", "Salir"}));

    // At start the background picture covers the hidden page control.
    EXPECT_TRUE(widget<QLabel>("FondoProg")->isVisible());
    // isVisible on the page control is false here because it is hidden at start.
    EXPECT_FALSE(window->pageControl()->isVisible());

    QStringList unbound;
    // Collects every control with no widget, or whose widget's objectName differs from the control
    // name, so one failure lists all of them.
    for (const Control* c : form().controls()) {
        const QWidget* w = window->controlWidget(c->name());
        if (!w || w->objectName() != c->name()) unbound << c->name();
    }
    EXPECT_TRUE(unbound.isEmpty()) << unbound.join(' ').toStdString();
    screenshot("window.png");
}

TEST_F(WindowTest, SectionButtonsShowTheirTabs) {
    openConfiguration();
    EXPECT_EQ(visibleTabs(), kConfigurationTabs);
    EXPECT_EQ(currentTab(), QStringLiteral("Cfg. conexión"));
    EXPECT_TRUE(window->pageControl()->isVisible());
    EXPECT_FALSE(widget<QLabel>("FondoProg")->isVisible());
    // Disconnected: the transfer configuration pages show but cannot be used.
    EXPECT_FALSE(window->controlWidget("tsGestion")->isEnabled());
    EXPECT_TRUE(window->controlWidget("tsConf")->isEnabled());
    screenshot("window-config.png");

    // Choosing another section hides the configuration tabs and leaves only that section's page.
    click("btOpciones");
    EXPECT_EQ(visibleTabs(), QStringList{"Opciones"});
    EXPECT_EQ(currentTab(), QStringLiteral("Opciones"));
}

// With protection on, a configuration page asks for the password whichever
// way the person reaches it; a wrong answer leaves the page that was showing.
TEST_F(WindowTest, EveryWayToAGuardedPageAsksForThePassword) {
    // Protection must be on, otherwise no prompt is expected and every check below would be
    // meaningless.
    ASSERT_TRUE(form().cbProtec.checked()) << "protected by default";
    QTabWidget* tabs = window->pageControl();
    QTabBar* bar = tabs->tabBar();
    // Delivers a left-button press and then a release straight to the target with sendEvent, which
    // bypasses the queue. The release carries no buttons held.
    const auto mouse = [](QWidget* target, QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    };
    // Press and release of one key with the given modifiers, delivered synchronously.
    const auto key = [](QWidget* target, int code, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, code, modifiers);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    };
    struct Route {
        const char* name;
        // Routes from the configuration section start on "Cfg. conexión"; the others start on
        // "Opciones".
        bool fromConfiguration; // reached from "Cfg. conexión", else from "Opciones"
        std::function<void()> go;
        const char* reached;
    };
    // Two routes start from "Opciones" and use section buttons (mouse, space bar). Three start
    // from "Cfg. conexión" and move to tab index 1 ("Cfg. OsCommerce") by mouse, by Ctrl+Tab on
    // the tab widget, and by the Right arrow on the tab bar.
    const Route routes[] = {
        {"menu button, mouse", false,
         [&] { mouse(widget<QPushButton>("btCfg"), widget<QPushButton>("btCfg")->rect().center()); }, "Cfg. conexión"},
        {"menu button, space bar", false, [&] { key(widget<QPushButton>("btUtils"), Qt::Key_Space, Qt::NoModifier); },
         "Utilidades"},
        {"tab, mouse", true, [&] { mouse(bar, bar->tabRect(1).center()); }, "Cfg. OsCommerce"},
        {"tab, Ctrl+Tab", true, [&] { key(tabs, Qt::Key_Tab, Qt::ControlModifier); }, "Cfg. OsCommerce"},
        {"tab, arrow key", true, [&] { key(bar, Qt::Key_Right, Qt::NoModifier); }, "Cfg. OsCommerce"},
    };
    for (const Route& route : routes) {
        // Each of the five routes runs once with the right password and once with a wrong one, ten
        // cases in all; SCOPED_TRACE names the case in any failure.
        for (const bool right : {false, true}) {
            SCOPED_TRACE(std::string(route.name) + (right ? ", right password" : ", wrong password"));
            // Starts from "Opciones" each time. Configuration routes then open the section, which
            // uses up its own queued password, before the count is reset.
            click("btOpciones");
            if (route.fromConfiguration) openConfiguration();
            // The page showing before the attempt; a wrong password must leave it in place.
            const QString before = currentTab();
            h.ui.passwordAsked = 0;
            h.ui.clear();
            h.ui.passwords.push_back(right ? QStringLiteral("plovertin") : QStringLiteral("otra"));
            route.go();
            settle();
            // Exactly one prompt per attempt, so a route that asked twice would fail.
            EXPECT_EQ(h.ui.passwordAsked, 1);
            EXPECT_EQ(currentTab(), right ? QString::fromUtf8(route.reached) : before);
            // A wrong password gives exactly this one message, with its line break written as
            // "\r"; the right one gives no message.
            EXPECT_EQ(h.ui.texts(), right ? QStringList()
                                          : QStringList{"La contraseña introducida no coincide.\rPor favor, contacte "
                                                        "con su administrador."});
        }
    }
}

TEST_F(WindowTest, TransferWhileDisconnectedIsCovered) {
    click("btTraspaso");
    EXPECT_EQ(visibleTabs(), QStringList{"Traspaso de Datos a Ocommerce"});
    EXPECT_EQ(currentTab(), QStringLiteral("Traspaso de Datos a Ocommerce"));
    // The label covering the transfer page while disconnected.
    auto* cover = widget<QLabel>("pnConCarga");
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->text(), QStringLiteral("Opción desactivada, conecte para activar"));
    // Under the cover, the transfer page itself is disabled.
    EXPECT_FALSE(window->controlWidget("tsCarga")->isEnabled());
    screenshot("window-transfer.png");
}

TEST_F(WindowTest, ModelChangesReachTheWidgets) {
    form().edServidor.setText(QStringLiteral("tienda.example"));
    EXPECT_EQ(widget<QLineEdit>("edServidor")->text(), QStringLiteral("tienda.example"));
    // The password field must mask its text.
    EXPECT_EQ(widget<QLineEdit>("edClave")->echoMode(), QLineEdit::Password);

    form().cbxAlmacenes.setItems({QStringLiteral("Central"), QStringLiteral("Norte")});
    // Choosing "Norte" selects its index, 1.
    form().cbxAlmacenes.setText(QStringLiteral("Norte"));
    auto* combo = widget<QComboBox>("cbxAlmacenes");
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 1);
    // A text that is not in the items still appears as the combo's current text.
    form().cbxAlmacenes.setText(QStringLiteral("Sur"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Sur"));

    form().mmForObs.setLines({QStringLiteral("OBS1"), QStringLiteral("OBS2")});
    // Model lines are joined with "\n" in the editor.
    EXPECT_EQ(widget<QPlainTextEdit>("mmForObs")->toPlainText(), QStringLiteral("OBS1\nOBS2"));

    // The maximum is set first so that position 3 lies within the range.
    form().Portes1.setMaximum(4);
    form().Portes1.setPosition(3);
    EXPECT_EQ(widget<QProgressBar>("Portes1")->maximum(), 4);
    EXPECT_EQ(widget<QProgressBar>("Portes1")->value(), 3);

    form().lblErrorScriptOSC.setVisible(true);
    // isHidden is used rather than isVisible, because the label's page may not be showing and
    // isVisible also needs every ancestor to be shown.
    EXPECT_FALSE(widget<QLabel>("lblErrorScriptOSC")->isHidden());
    form().btAceptar.setEnabled(false);
    EXPECT_FALSE(widget<QPushButton>("btAceptar")->isEnabled());
}

TEST_F(WindowTest, UserInputReachesTheModelOnce) {
    openConfiguration();
    auto* database = widget<QLineEdit>("edBD");
    database->setFocus();
    for (const char* key : {"o", "s", "c"}) {
        // Key events that carry only text, with key code 0; the line edit inserts the text. No
        // release events are needed for typing.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QCoreApplication::sendEvent(database, &press);
    }
    EXPECT_EQ(form().edBD.text(), QStringLiteral("osc"));

    // The model toggles a check box once; its click operation follows.
    ASSERT_TRUE(form().cbProtec.checked());
    // One click must toggle the state only once. If the widget and the model both toggled, the box
    // would flip twice and stay checked.
    click("cbProtec");
    EXPECT_FALSE(form().cbProtec.checked());
    EXPECT_FALSE(widget<QCheckBox>("cbProtec")->isChecked());
    // The password field follows the protection box: disabled when protection is off.
    EXPECT_FALSE(widget<QLineEdit>("edPass")->isEnabled());
    click("cbProtec");
    EXPECT_TRUE(form().cbProtec.checked());
    EXPECT_TRUE(widget<QLineEdit>("edPass")->isEnabled());

    // Radio groups are the model's, not the parent widget's; a checked radio stays checked.
    form().rb11.setChecked(true);
    form().rb21.setChecked(true);
    // rb12 shares a group with rb11 but not with rb21, so only rb11 is cleared.
    click("rb12");
    EXPECT_TRUE(form().rb12.checked());
    EXPECT_FALSE(widget<QRadioButton>("rb11")->isChecked());
    EXPECT_TRUE(widget<QRadioButton>("rb21")->isChecked());
    // Clicking a radio that is already checked leaves it checked.
    click("rb12");
    EXPECT_TRUE(widget<QRadioButton>("rb12")->isChecked());

    // Excluding add-ons disable each other through the model.
    click("cbModGamasBrand");
    EXPECT_TRUE(form().cbModGamasBrand.checked());
    // Checking one add-on disables the other.
    EXPECT_FALSE(widget<QCheckBox>("cbModGamasCat")->isEnabled());

    // The tool button starts down; one click raises it in the model and unchecks the widget.
    ASSERT_TRUE(form().btOpcArt.down());
    click("btOpcArt");
    EXPECT_FALSE(form().btOpcArt.down());
    EXPECT_FALSE(widget<QToolButton>("btOpcArt")->isChecked());

    form().vle.setLines({QStringLiteral("zona1=A"), QStringLiteral("zona2=B")});
    // Row 1, column 1 is the value of the second line, so "zona2=B" becomes "zona2=C".
    widget<QTableWidget>("vle")->item(1, 1)->setText(QStringLiteral("C"));
    EXPECT_EQ(form().vle.lines(), (QStringList{"zona1=A", "zona2=C"}));

    widget<QPlainTextEdit>("mmForObs")->setPlainText(QStringLiteral("X\nY\n"));
    // The trailing newline does not add an empty third line.
    EXPECT_EQ(form().mmForObs.lines(), (QStringList{"X", "Y"}));
}

TEST_F(WindowTest, TabChosenByUserRecordsThePageLeftAndRunsTheChange) {
    int changes = 0;
    // Counts the page control's Change handler; opening the section from code must not run it.
    form().on(QStringLiteral("PageControl1"), ControlEvent::Change, [&changes](const QString&) { ++changes; });
    openConfiguration();
    EXPECT_EQ(changes, 0);

    QTabBar* bar = window->pageControl()->tabBar();
    // Tab index 1 is "Cfg. OsCommerce", whose page is tsParamOsc. The page left, "Cfg. conexión",
    // is index 0, which is the value PaginaAnterior must record.
    const QPoint at = bar->tabRect(1).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    QCoreApplication::sendEvent(bar, &release);
    settle();
    EXPECT_EQ(form().activePage(), QStringLiteral("tsParamOsc"));
    EXPECT_EQ(form().PaginaAnterior, 0);
    EXPECT_EQ(changes, 1);

    // Pages changed by an operation do not count as the person's change.
    form().setActivePage(QStringLiteral("tsConf"));
    click("btOpciones");
    EXPECT_EQ(currentTab(), QStringLiteral("Opciones"));
    EXPECT_EQ(changes, 1);
}

TEST_F(WindowTest, SelectorFiresEnterExitAndPickAsClick) {
    QStringList events;
    // Registers one handler per event, each appending its tag, so the order in which they fire can
    // be compared.
    for (const auto& [event, tag] : {std::pair{ControlEvent::Enter, "enter"}, std::pair{ControlEvent::Exit, "exit"},
                                     std::pair{ControlEvent::Click, "click"}})
        form().on(QStringLiteral("cbxAlmacenes"), event,
                  [&events, tag = QString::fromLatin1(tag)](const QString&) { events << tag; });
    // As when everything is connected.
    form().tsGestion.setEnabled(true);
    form().GroupBox15.setEnabled(true);
    openConfiguration();
    form().setActivePage(QStringLiteral("tsGestion"));
    form().cbxAlmacenes.setItems({QStringLiteral("Central"), QStringLiteral("Norte")});
    settle();

    auto* combo = widget<QComboBox>("cbxAlmacenes");
    // Tab focus, as with keyboard navigation, which fires Enter.
    combo->setFocus(Qt::TabFocusReason);
    settle();
    // Down moves to the first item, "Central", and the model reports that pick as a Click.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(combo, &down);
    settle();
    // Moving focus to another field fires Exit.
    widget<QLineEdit>("edImgBrivon")->setFocus(Qt::TabFocusReason);
    settle();

    // Enter, then the pick, then Exit, each exactly once.
    EXPECT_EQ(events, (QStringList{"enter", "click", "exit"}));
    EXPECT_EQ(form().cbxAlmacenes.text(), QStringLiteral("Central"));
    // The viewer label on the transfer page follows the selector's text.
    EXPECT_EQ(widget<QLabel>("lblAlmacen2")->text(), QStringLiteral("Central"));
}

TEST_F(WindowTest, MissingFieldShowsMessageAndFocusesIt) {
    openConfiguration();
    // Connecting with an empty user name is refused before any connection is attempted.
    click("btConectarMy");
    EXPECT_EQ(h.ui.lastText(), QStringLiteral("Indique un valor en Usuario"));
    EXPECT_TRUE(widget<QLineEdit>("edUsuario")->hasFocus());
}

TEST(QtUiTest, TranslatesFiltersLineBreaksAndPictures) {
    // Each "description|patterns" pair becomes "description (patterns)", with ";" between patterns
    // turned into spaces; pairs are joined with ";;". A description that already has brackets
    // keeps them.
    EXPECT_EQ(QtUi::qtFilter(QStringLiteral("Ficheros INI|*.ini")), QStringLiteral("Ficheros INI (*.ini)"));
    EXPECT_EQ(QtUi::qtFilter(QStringLiteral("Interbase/FireBird (*.gdb , *.fdb)|*.gdb;*.fdb")),
              QStringLiteral("Interbase/FireBird (*.gdb , *.fdb) (*.gdb *.fdb)"));
    EXPECT_EQ(QtUi::qtFilter(QStringLiteral("A|*.a|B|*.b;*.c")), QStringLiteral("A (*.a);;B (*.b *.c)"));
    // "\r" and "\r\n" both become "\n".
    EXPECT_EQ(QtUi::plainLines(QStringLiteral("uno\rdos\r\ntres")), QStringLiteral("uno\ndos\ntres"));

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    // A valid 4 by 4 PNG. The ".jpg" file holds plain text, so its content, not its extension,
    // must decide the result.
    QImage(4, 4, QImage::Format_RGB32).save(png);
    const QString text = dir.filePath(QStringLiteral("logo.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    const QString svg = dir.filePath(QStringLiteral("logo.svg"));
    QFile vector(svg);
    ASSERT_TRUE(vector.open(QIODevice::WriteOnly));
    vector.write(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>");
    vector.close();
    // The window and the unattended mode take the same pictures.
    QtUi ui;
    HeadlessUi headless(true, std::nullopt);
    // Both UIs must give the same answers through the shared Ui interface.
    for (Ui* u : std::initializer_list<Ui*>{&ui, &headless}) {
        EXPECT_TRUE(u->isLoadablePicture(png));
        EXPECT_FALSE(u->isLoadablePicture(text));
        EXPECT_FALSE(u->isLoadablePicture(svg)) << "a vector drawing is not sent as a picture";
        EXPECT_FALSE(u->isLoadablePicture(dir.filePath(QStringLiteral("missing.png"))));
    }
}

} // namespace

// A shop server that takes one connection and stays silent for a while
// before hanging up and closing: the first connect waits that long, later
// ones are refused at once.
class SilentShop {
public:
    // Binds a loopback socket and listens with a backlog of 4. The thread accepts one client,
    // keeps silent for silenceMs, then closes the client and the listener, after which new
    // connects are refused.
    explicit SilentShop(int silenceMs) {
        const test::LoopbackSocket socket = test::bindLoopback();
        fd_ = socket.fd;
        port_ = socket.port;
        ::listen(fd_, 4);
        // The thread uses this object's fields, so the object must live until the thread ends.
        thread_ = std::thread([this, silenceMs] {
            const int client = ::accept(fd_, nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(silenceMs));
            if (client >= 0) ::close(client);
            ::close(fd_);
        });
    }
    // Waits for the thread to finish closing its sockets.
    ~SilentShop() { thread_.join(); }
    unsigned port() const { return port_; }

private:
    // Listening socket, closed by the thread.
    int fd_ = -1;
    // Port chosen when binding, used to build the server address.
    unsigned port_ = 0;
    std::thread thread_;
};

// The connect blocks inside the click, yet the window's loop must keep running, and a second
// operation asked for meanwhile must not start.
TEST_F(WindowTest, RepaintsWhileAConnectWaitsAndStartsNothingElse) {
    SilentShop shop(1500);
    // The server field carries "host:port", pointing at the silent server.
    form().edServidor.setText(QStringLiteral("127.0.0.1:%1").arg(shop.port()));
    form().edBD.setText("tienda");
    form().edUsuario.setText("usuario");

    // The window's own loop keeps turning: its timers fire and it repaints.
    int turns = 0;
    int paints = 0;
    QTimer heartbeat;
    // Fires every 100 ms, so a 1.5 s wait gives about 15 turns; at least 8 are required. The third
    // turn, after about 300 ms, asks for an FTP connect while MySQL is still waiting.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        ++turns;
        window->update();
        // A second operation asked for meanwhile does not run.
        if (turns == 3) widget<QAbstractButton>("btConectarFTP")->click();
    });
    // Counts Paint events reaching the window. Returning false lets painting go on as usual.
    struct PaintCounter : QObject {
        int& count;
        explicit PaintCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++count;
            return false;
        }
    } counter(paints);
    window->installEventFilter(&counter);
    heartbeat.start(100);
    // Returns only after the connect attempt ends, so the timer and painting can only run inside
    // this call.
    click("btConectarMy");
    heartbeat.stop();
    window->removeEventFilter(&counter);

    EXPECT_GE(turns, 8) << "the loop turned during the 1.5 s wait";
    EXPECT_GE(paints, 2);
    // Exactly two messages, the first being the MySQL failure. With none mentioning FTP and FTP
    // still disconnected, the FTP click started nothing.
    ASSERT_EQ(h.ui.messages.size(), 2u) << h.ui.texts().join('|').toStdString();
    EXPECT_TRUE(h.ui.messages[0].text.startsWith("No se puede conectar a MySQL por "));
    EXPECT_FALSE(form().ftp().connected());
    for (const Message& m : h.ui.messages) EXPECT_FALSE(m.text.contains("FTP")) << m.text.toStdString();
}
