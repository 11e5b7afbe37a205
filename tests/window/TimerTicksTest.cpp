// The timers driven by the window's real event loop and the system clock: a
// run that keeps the window alive (as a call waiting on its worker thread
// does) lets the other timer count down, and the other timer, due meanwhile,
// starts a moment after the run through the deferred start.
#include "TimerTicks.h"
#include "app/App.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace brivon;

namespace {

void ensureApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_window";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives until the process ends
    }
}

// Keeps the event loop running for `ms` milliseconds.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST(TimerTicks, OtherTimerCountsDownDuringARunAndStartsASecondAfterIt) {
    ensureApplication();
    QTemporaryDir dir;
    test::ScriptedUi ui;
    const SystemClock clock;
    App app(ui, clock, dir.path());
    app.start();
    Form& f = app.form();

    // The operations of the runs, recorded; timer 1's catalogue upload lasts 3 s.
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 run1Ended = -1;
    qint64 run2Started = -1;
    bool run2Deferred = false;
    QStringList countdownDuringRun1;
    for (const char* name : {"btDesconectarTodo", "btConectarTodo", "btDescPed", "btCliWeb", "btArtWeb"}) {
        const QString n = QString::fromLatin1(name);
        f.on(n, ControlEvent::Click, [&, n](const QString&) {
            if (n == "btDesconectarTodo" && !f.Temporizador1EnCurso && !f.Temporizador2EnCurso &&
                f.UltimoTemporizador == 1 && run1Ended < 0)
                run1Ended = elapsed.elapsed(); // the clean-up after timer 1's run
            if (f.Temporizador2EnCurso && run2Started < 0) {
                run2Started = elapsed.elapsed();
                run2Deferred = app.timers().TimerEspera.enabled();
            }
            if (n == "btArtWeb" && f.Temporizador1EnCurso) {
                for (int i = 0; i < 6; ++i) {
                    spin(500);
                    countdownDuringRun1 << f.lblTemp2Min.text();
                }
            }
        });
    }

    f.edTempo.setText("0,02"); // 1.2 s
    f.userClick("cbTempo");
    f.edTempo2.setText("0,05"); // 3 s: due in the middle of timer 1's run
    f.userClick("cbTempo2");
    TimerTicks ticks(app);
    QElapsedTimer waited;
    waited.start();
    while (run2Started < 0 && waited.elapsed() < 20000) spin(100);

    ASSERT_GE(run2Started, 0) << "timer 2 never ran";
    ASSERT_GE(run1Ended, 0);
    countdownDuringRun1.removeDuplicates();
    EXPECT_GE(countdownDuringRun1.size(), 2)
        << "timer 2's countdown stood still: " << countdownDuringRun1.join(' ').toStdString();
    EXPECT_TRUE(countdownDuringRun1.contains("00:00:01")) << countdownDuringRun1.join(' ').toStdString();
    EXPECT_TRUE(run2Deferred) << "timer 2 started through the deferred start";
    EXPECT_GE(run2Started - run1Ended, 0);
    EXPECT_LE(run2Started - run1Ended, 1500) << "about a second after the run";
}
