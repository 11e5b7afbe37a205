// brivon-osc: the bridge between the Brivon SQL ERP and an osCommerce shop.
// With --headless it runs without a window for unattended use and scripts.
#include "CommandLine.h"
#include "HeadlessOutcome.h"
#include "HeadlessUi.h"
#include "MainWindow.h"
#include "ProgramFolder.h"
#include "QtUi.h"
#include "RunReport.h"
#include "ScriptRunner.h"
#include "StopSignals.h"
#include "TimerTicks.h"
#include "app/App.h"
#include "ini/FileIo.h"
#include "util/Errors.h"
#include "util/LocalTimeZone.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <QTextStream>

namespace {

int runHeadless(int argc, char** argv, const brivon::CommandLine& line, const QString& dir) {
    QCoreApplication application(argc, argv);
    brivon::HeadlessUi ui(line.answerYes, line.file);
    if (line.passwordFile) {
        // Read from a file, never from the command line, which every user can see.
        std::optional<QByteArray> bytes;
        try {
            bytes = brivon::readFileIfExists(*line.passwordFile);
            if (!bytes)
                throw brivon::FileError(*line.passwordFile + QStringLiteral(": ") + brivon::systemReason(ENOENT));
        } catch (const brivon::FileError& e) {
            QTextStream(stderr) << "no se puede leer el fichero de la contraseña " << e.message() << Qt::endl;
            return 2;
        }
        QString password =
            QString::fromUtf8(bytes->left(bytes->indexOf('\n') < 0 ? bytes->size() : bytes->indexOf('\n') + 1));
        while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r'))) password.chop(1);
        ui.setPassword(password);
    }
    const brivon::SystemClock clock;
    brivon::App app(ui, clock, dir);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList unknown = brivon::unknownNames(app.form(), line);
    if (!unknown.isEmpty()) {
        err << "control o campo desconocido: " << unknown.join(QStringLiteral(", ")) << Qt::endl;
        return 2;
    }
    bool quit = false;
    app.form().quitApplication = [&quit, &line] {
        quit = true;
        if (line.keepRunning) QCoreApplication::exit(0);
    };
    app.start();
    brivon::HeadlessOutcome outcome(app.form(), ui, app.timers(), line.clicks);
    brivon::OpenedPages opened;
    QString refused;
    const bool clicked = brivon::applySets(app.form(), line, opened, refused) &&
                         brivon::applyClicks(app.form(), line, opened, refused, outcome.pacing());
    if (!clicked) err << refused << Qt::endl;
    if (const QStringList leftOut = outcome.leftOut(); !leftOut.isEmpty())
        err << "parada solicitada: no se pulsa " << leftOut.join(QStringLiteral(", ")) << Qt::endl;
    if (clicked && line.keepRunning && !quit && !outcome.stopRequested()) {
        // Unattended: the timers run, a failed run re-arming its timer, until
        // a stop signal; the run under way finishes and no other starts.
        app.timers().setRearmAfterFailure(true);
        brivon::reportRuns(app.form());
        brivon::TimerTicks ticks(app);
        ticks.quitOnStopSignal();
        application.exec();
    }
    brivon::printNames(app.form(), line, out);
    if (!quit) app.closeWindow();
    if (!clicked) return 2;
    return outcome.exitStatus();
}

int runWindow(int argc, char** argv, const brivon::CommandLine& line, const QString& dir) {
    QApplication application(argc, argv);
    brivon::QtUi ui;
    const brivon::SystemClock clock;
    brivon::App app(ui, clock, dir);
    const QStringList unknown = brivon::unknownNames(app.form(), line);
    if (!unknown.isEmpty()) {
        QTextStream(stderr) << "control o campo desconocido: " << unknown.join(QStringLiteral(", ")) << Qt::endl;
        return 2;
    }
    brivon::MainWindow window(app);
    ui.setParentWidget(&window);
    brivon::TimerTicks ticks(app);
    app.start();
    window.show();
    brivon::OpenedPages opened;
    QString refused;
    if (!brivon::applySets(app.form(), line, opened, refused) ||
        !brivon::applyClicks(app.form(), line, opened, refused))
        QTextStream(stderr) << refused << Qt::endl;
    QTextStream out(stdout);
    brivon::printNames(app.form(), line, out);
    return application.exec();
}

} // namespace

int main(int argc, char** argv) {
    brivon::pinLocalTimeZone();
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const auto line = brivon::parseCommandLine(arguments, error);
    if (!line) {
        QTextStream(stderr) << error << '\n' << brivon::commandLineUsage();
        return 2;
    }
    if (line->help) {
        QTextStream(stdout) << brivon::commandLineHelp();
        return 0;
    }
    // Before Qt or the database clients start a thread, so that every thread
    // inherits the blocked stop signals: every headless mode stops the same
    // way (HeadlessOutcome). The window keeps the system's default.
    if (line->headless) brivon::stopsignals::block();
    // The executable, known before any Qt application object exists.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString dir = brivon::programFolder(line->dir, self.isEmpty() ? QString::fromLocal8Bit(argv[0]) : self);
    brivon::providePlaceholder(dir);
    return line->headless ? runHeadless(argc, argv, *line, dir) : runWindow(argc, argv, *line, dir);
}
