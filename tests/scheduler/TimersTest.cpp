// The two timers driven by a scripted clock: switches and enabling, the
// countdown, the runs and the order of their clicks, the deferred run, the
// prices-and-stock-only run, a failing run, and the history they leave.
#include "scheduler/Countdown.h"
#include "support/AppHarness.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;

namespace {

// The app started, disconnected, with the clock under the test's control.
struct TimerHarness : AppHarness {
    TimerHarness() { app->start(); }

    // Moves the clock on by whole seconds, ticking the timers each second.
    void seconds(int count) {
        // Each pass sets the scripted clock before ticking, so the timers read the new time. One
        // pass is one second: arming 5 minutes and calling seconds(1) shows 00:04:59.
        for (int i = 0; i < count; ++i) {
            now = now.addSecs(1);
            clock.set(now);
            app->tick();
        }
    }

    // Replaces the operations a run clicks with recorders, so that the
    // sequence of a run can be read without servers; `during` runs inside
    // the named operation.
    void recordRunClicks(const QString& slowOne = {}, std::function<void()> during = {}) {
        // These five buttons are every click a run makes. Each recorder notes the button's name,
        // with a suffix when SoloPreciosStock is set at that moment. The trace therefore shows
        // which clicks ran in prices-and-stock mode.
        for (const char* name : {"btDesconectarTodo", "btConectarTodo", "btDescPed", "btCliWeb", "btArtWeb"}) {
            const QString n = QString::fromLatin1(name);
            // Name, slowOne and during are captured by value, because the handler outlives this
            // loop pass and the call's arguments.
            form().on(n, ControlEvent::Click, [this, n, slowOne, during](const QString&) {
                clicks << n + (form().SoloPreciosStock ? QStringLiteral("(solo precios y stock)") : QString());
                // The hook fires only inside the named operation. Tests use it to move the clock,
                // to ask for a stop, or to throw from the middle of a run.
                if (n == slowOne && during) during();
            });
        }
    }

    // Taken from the clock as the harness is built, before the constructor body starts the app.
    // seconds() always advances from this value, never from the clock's own reading.
    QDateTime now = clock.now();
    // This list accumulates across runs; tests clear it or slice it with mid() to read a single
    // run.
    QStringList clicks;
};

// An absent log gives an empty list. The file is read as Latin-1 and split on CRLF, dropping empty
// lines.
QStringList historyLines(const AppHarness& h) {
    QFile file(h.file("Historial.log"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

} // namespace

TEST(Timers, SwitchArmsTheTimerAndLocksConnectAndQuit) {
    TimerHarness h;
    Form& f = h.form();
    // 5 minutes arms 5 × 60 × 1000 = 300000 ms on Timer1, and the remaining time starts at the
    // same value.
    f.edTempo.setText("5");
    f.userClick("cbTempo");
    EXPECT_TRUE(h.app->timers().Timer1.enabled());
    EXPECT_EQ(h.app->timers().Timer1.interval(), 300000);
    EXPECT_EQ(f.RestanteTemporizador1, 300000);
    EXPECT_FALSE(f.edTempo.enabled());
    EXPECT_TRUE(f.lblTempo.visible());
    EXPECT_TRUE(f.lblTempMin.visible());
    EXPECT_EQ(f.activePage(), "tsOpciones");
    // While a timer is on, connecting, quitting and the transfer options are locked; GroupBox21
    // stays usable.
    for (Control* locked : {&f.btConectarTodo, &f.btSalir, &f.GroupBox11, &f.rbTraspasarTodo2, &f.rbTraspasarPorFecha2})
        EXPECT_FALSE(locked->enabled()) << locked->name().toStdString();
    EXPECT_TRUE(f.GroupBox21.enabled());
    EXPECT_EQ(f.lblConOpciones.text(), "Temporizador activado. Pulse de nuevo para desactivar.");

    h.seconds(1);
    EXPECT_EQ(f.lblTempMin.text(), "00:04:59");

    // Timer 2 on, then timer 1 off: connect and quit stay locked until both are off.
    f.edTempo2.setText("0,5");
    f.userClick("ImgTempo2");
    EXPECT_TRUE(f.cbTempo2.checked());
    EXPECT_EQ(h.app->timers().Timer3.interval(), 30000);
    // Turning timer 1 off also leaves Timer2 disabled. Connect stays locked because timer 2 is
    // still on.
    f.userClick("imgTempo");
    EXPECT_FALSE(f.cbTempo.checked());
    EXPECT_FALSE(h.app->timers().Timer1.enabled());
    EXPECT_FALSE(h.app->timers().Timer2.enabled());
    EXPECT_FALSE(f.lblTempo.visible());
    EXPECT_TRUE(f.edTempo.enabled());
    EXPECT_FALSE(f.btConectarTodo.enabled());
    // A second click on timer 2's switch turns it off; only now, with both off, is everything
    // unlocked.
    f.userClick("cbTempo2");
    for (Control* unlocked :
         {&f.btConectarTodo, &f.btSalir, &f.GroupBox11, &f.GroupBox21, &f.rbTraspasarTodo2, &f.rbTraspasarPorFecha2})
        EXPECT_TRUE(unlocked->enabled()) << unlocked->name().toStdString();
    EXPECT_EQ(f.lblConOpciones.text(), "Discriminantes y transportes desactivados, conecte para activar.");
    EXPECT_TRUE(h.ui.messages.isEmpty());
}

TEST(Timers, IntervalThatIsNotAPositiveNumberArmsNothing) {
    // The inputs are empty, not a number, two commas, zero, negative, and too large. 99999999
    // minutes is 5999999940000 ms, far beyond a 32-bit count.
    for (const char* text : {"", "cinco", "1,5,0", "0", "-3", "99999999"}) {
        TimerHarness h;
        Form& f = h.form();
        f.edTempo.setText(text);
        f.userClick("cbTempo");
        EXPECT_EQ(h.ui.texts(), QStringList({"El intervalo en minutos no se ha introducido correctamente."})) << text;
        // The switch is not unchecked on refusal, yet nothing is armed and nothing is locked.
        EXPECT_TRUE(f.cbTempo.checked()) << "the switch keeps the state the click gave it";
        EXPECT_FALSE(h.app->timers().Timer1.enabled()) << text;
        EXPECT_TRUE(f.btConectarTodo.enabled()) << text;
        EXPECT_TRUE(f.edTempo.enabled()) << text;
    }
}

// Negative times clamp to 00:00:00, and hours take two digits: 5999000 ms is 5999 s, which is 1 h
// 39 min 59 s.
TEST(Timers, CountdownTexts) {
    const std::pair<qint32, const char*> cases[] = {
        {299000, "00:04:59"},  {29000, "00:00:29"},   {0, "00:00:00"},        {-1000, "00:00:00"},
        {3600000, "01:00:00"}, {5999000, "01:39:59"}, {36000000, "10:00:00"}, {20000, "00:00:20"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(textoCuentaAtras(ms), text) << ms;
    EXPECT_EQ(intervaloMilisegundos("0,5"), 30000);
    // Blanks are trimmed and a dot works like a comma: 2.25 × 60000 = 135000 ms.
    EXPECT_EQ(intervaloMilisegundos(" 2.25 "), 135000);
    // 0.333333 × 60000 = 19999.98, which rounds to 20000 ms.
    EXPECT_EQ(intervaloMilisegundos("0,333333"), 20000);
}

TEST(Timers, RunOfTimerOneClicksOrdersCustomersThenCatalogueAndRearms) {
    TimerHarness h;
    Form& f = h.form();
    h.recordRunClicks();
    f.edTempo.setText("1");
    f.userClick("cbTempo");
    // After 59 of the 60 seconds, one second is left and nothing has been clicked.
    h.seconds(59);
    EXPECT_EQ(f.lblTempMin.text(), "00:00:01");
    EXPECT_TRUE(h.clicks.isEmpty());
    h.seconds(1);
    // A run first disconnects, then reconnects, runs each chosen process in this order, and
    // disconnects again.
    EXPECT_EQ(h.clicks, QStringList({"btDesconectarTodo", "btConectarTodo", "btDescPed", "btCliWeb", "btArtWeb",
                                     "btDesconectarTodo"}));
    EXPECT_FALSE(f.Temporizador1EnCurso);
    EXPECT_EQ(f.activePage(), "tsOpciones");
    EXPECT_TRUE(h.app->timers().Timer1.enabled()) << "re-armed after a run without error";
    // Re-arming restores the full interval, so one more second shows 00:00:59.
    EXPECT_EQ(f.RestanteTemporizador1, 60000);
    h.seconds(1);
    EXPECT_EQ(f.lblTempMin.text(), "00:00:59");

    // No process chosen: the run still reconnects and disconnects.
    h.clicks.clear();
    // Releasing the process buttons leaves no process chosen. The earlier one-second tick plus 59
    // gives a full minute.
    for (Control* process : {&f.btOpcPed, &f.btOpcArt, &f.btOpcCli}) process->setDown(false);
    h.seconds(59);
    EXPECT_EQ(h.clicks, QStringList({"btDesconectarTodo", "btConectarTodo", "btDesconectarTodo"}));
    EXPECT_TRUE(h.ui.messages.isEmpty());

    const QStringList lines = historyLines(h);
    ASSERT_EQ(lines.size(), 2);
    // The format is time | timer | processes, or "-" for none | duration | result. The duration is
    // 0 s because the recorders spend no clock time.
    EXPECT_EQ(lines[0], "2026-12-01 10:31:15 | Temporizador 1 | Pedidos, Clientes, Artículos | 0 s | Correcto");
    EXPECT_EQ(lines[1], "2026-12-01 10:32:15 | Temporizador 1 | - | 0 s | Correcto");
}

TEST(Timers, TimerTwoUploadsOnlyPricesAndStock) {
    TimerHarness h;
    Form& f = h.form();
    h.recordRunClicks();
    // With orders and prices released for timer 2, only the catalogue upload runs.
    f.btOpcPed2.setDown(false);
    f.btOpcPre.setDown(false);
    f.edTempo2.setText("1");
    f.userClick("cbTempo2");
    h.seconds(60);
    // The final disconnect has no suffix: SoloPreciosStock is already cleared when it is clicked.
    EXPECT_EQ(h.clicks, QStringList({"btDesconectarTodo(solo precios y stock)", "btConectarTodo(solo precios y stock)",
                                     "btArtWeb(solo precios y stock)", "btDesconectarTodo"}));
    EXPECT_FALSE(f.SoloPreciosStock);
    EXPECT_FALSE(f.Temporizador2EnCurso);
    EXPECT_EQ(f.UltimoTemporizador, 2);
}

TEST(Timers, TimerFiringDuringTheOtherRunWaitsForItsEnd) {
    TimerHarness h;
    Form& f = h.form();
    // Timer 1's catalogue upload lasts 30 seconds and lets the window tick meanwhile.
    h.recordRunClicks("btArtWeb", [&h] {
        if (h.form().Temporizador1EnCurso) h.seconds(30);
    });
    f.edTempo.setText("1");
    f.userClick("cbTempo");
    // Timer 1 fires at 60 s. Timer 2, armed at 50 s with 0,25 minutes (15000 ms), falls due at 65
    // s, while timer 1's upload runs from 60 s to 90 s.
    h.seconds(50);
    f.edTempo2.setText("0,25");
    f.userClick("cbTempo2"); // fires 15 s later, in the middle of timer 1's run
    h.seconds(10);           // timer 1 fires and runs for 30 s

    // Timer 2's countdown sits at 00:00 while TimerEspera holds its run back.
    EXPECT_EQ(f.lblTemp2Min.text(), "00:00");
    EXPECT_TRUE(h.app->timers().TimerEspera.enabled());
    EXPECT_EQ(h.clicks.count("btArtWeb"), 1) << "timer 2 has not run yet";
    EXPECT_TRUE(h.app->timers().Timer1.enabled()) << "timer 1 re-armed normally";

    h.seconds(1);
    // mid(6) skips timer 1's six clicks. Timer 2's order button is still down here, so btDescPed
    // runs as well, unlike the prices-only test.
    EXPECT_EQ(h.clicks.mid(6),
              QStringList({"btDesconectarTodo(solo precios y stock)", "btConectarTodo(solo precios y stock)",
                           "btDescPed(solo precios y stock)", "btArtWeb(solo precios y stock)", "btDesconectarTodo"}));
    EXPECT_FALSE(h.app->timers().TimerEspera.enabled());
    EXPECT_EQ(f.UltimoTemporizador, 0);
    EXPECT_TRUE(h.app->timers().Timer3.enabled());
}

TEST(Timers, RunWhoseShopIsUnreachableStopsItsTimerOnly) {
    TimerHarness h;
    // A shop server that refuses connections; the configuration is reloaded by "Conectar todo".
    QFile config(h.file("tconfig.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[MySQL]\r\nServidor=127.0.0.1:1\r\nBd=tienda\r\nUsario=u\r\nClave=secreto\r\n"
                 "[General]\r\nTemporizador=1\r\nTemporizador2=2\r\n");
    config.close();
    // The restart loads the new file, so the switches below arm 1 and 2 minutes.
    h.restart();
    Form& f = h.form();
    f.userClick("cbTempo");
    f.userClick("cbTempo2");
    // At 60 s only timer 1 is due; timer 2 fires at 120 s.
    h.seconds(60);

    // The connection error comes first and the error that stops the timer comes last.
    ASSERT_GE(h.ui.messages.size(), 2);
    EXPECT_TRUE(h.ui.messages[0].text.startsWith("No se puede conectar a MySQL por "))
        << h.ui.messages[0].text.toStdString();
    const Message& stopped = h.ui.messages.last();
    EXPECT_EQ(stopped.icon, MsgIcon::Error);
    EXPECT_EQ(stopped.caption, "Brivon SQL - OsCommerce");
    EXPECT_FALSE(h.app->timers().Timer1.enabled());
    EXPECT_FALSE(h.app->timers().Timer2.enabled());
    // The switch stays checked although its timer is stopped and its countdown reads 00:00.
    EXPECT_TRUE(f.cbTempo.checked());
    EXPECT_EQ(f.lblTempMin.text(), "00:00");
    EXPECT_FALSE(f.Temporizador1EnCurso);
    EXPECT_TRUE(h.app->timers().Timer3.enabled()) << "the other timer keeps running";
    EXPECT_EQ(f.activePage(), "tsOpciones");

    const QStringList lines = historyLines(h);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(
        "2026-12-01 10:31:15 | Temporizador 1 | - | 0 s | Error: No se puede conectar a MySQL por "))
        << lines[0].toStdString();
    // The history keeps the password out of the error text.
    EXPECT_FALSE(lines[0].contains("secreto"));
}

// Unattended: a failed run re-arms its timer with the interval it was armed
// with (the run's "Conectar todo" reloads another one from the file), and its
// history line says so.
TEST(Timers, UnattendedRearmsAfterAFailedRunWithTheArmedInterval) {
    TimerHarness h;
    QFile config(h.file("tconfig.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The file's 7 minutes differs from the 0,5 armed below, so the test can tell which interval
    // is re-armed.
    config.write("[MySQL]\r\nServidor=127.0.0.1:1\r\nBd=tienda\r\nUsario=u\r\nClave=secreto\r\n"
                 "[General]\r\nTemporizador=7\r\n");
    config.close();
    h.restart();
    h.app->timers().setRearmAfterFailure(true);
    Form& f = h.form();
    f.edTempo.setText("0,5");
    f.userClick("cbTempo");
    // The first run fails at 30 s, yet Timer1 is armed again with 30000 ms.
    h.seconds(30);
    EXPECT_TRUE(h.app->timers().Timer1.enabled());
    EXPECT_EQ(h.app->timers().Timer1.interval(), 30000);
    // The reload done by the failing run does not overwrite the field with the file's 7.
    EXPECT_EQ(f.edTempo.text(), "0,5");
    h.seconds(1);
    EXPECT_EQ(f.lblTempMin.text(), "00:00:29");
    // 29 more seconds reach the second failure at 60 s, which is the second history line.
    h.seconds(29);
    const QStringList lines = historyLines(h);
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(" / Temporizador reactivado tras el error.")) << line.toStdString();
    // Re-arming reuses the armed value, so the interval check never complains.
    for (const Message& m : h.ui.messages)
        EXPECT_NE(m.text, "El intervalo en minutos no se ha introducido correctamente.");
}

// A stop requested during a run: that run finishes, the other timer due
// meanwhile does not start, nothing is re-armed, and a failed run is told.
TEST(Timers, StopDuringARunStartsNoOtherRun) {
    // Both outcomes are checked, because a failed run must also start nothing after a stop.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the run fails" : "the run succeeds");
        TimerHarness h;
        bool stop = false;
        // The timers poll this callback. It flips to true inside timer 1's upload.
        h.app->timers().stopRequested = [&stop] { return stop; };
        h.recordRunClicks("btArtWeb", [&] {
            if (!h.form().Temporizador1EnCurso) return;
            stop = true;
            // The clock jumps 30 s without ticking, so timer 2, armed for the same minute, is
            // already due when the run ends.
            h.now = h.now.addSecs(30); // the run takes a while; timer 2 falls due meanwhile
            h.clock.set(h.now);
            if (fails) throw Error(QStringLiteral("Se perdió la conexión"));
        });
        Form& f = h.form();
        f.edTempo.setText("1");
        f.userClick("cbTempo");
        f.edTempo2.setText("1");
        f.userClick("cbTempo2");
        // Both timers fall due at 60 s. Timer 1's run wins, and the extra 120 s show that nothing
        // starts afterwards.
        h.seconds(60);
        h.seconds(120);
        EXPECT_EQ(h.clicks.count("btArtWeb"), 1);
        EXPECT_FALSE(h.clicks.join(' ').contains("solo precios y stock")) << "timer 2 never ran";
        EXPECT_TRUE(h.app->timers().stopping());
        EXPECT_EQ(h.app->timers().anyRunFailed(), fails);
        EXPECT_FALSE(h.app->timers().Timer1.enabled());
        EXPECT_FALSE(h.app->timers().TimerEspera.enabled());
        // Only timer 1's run leaves a history line.
        EXPECT_EQ(historyLines(h).size(), 1);
    }
}
