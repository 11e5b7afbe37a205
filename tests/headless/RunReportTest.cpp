// The unattended mode's line per run, and its help.
#include "ini/IniFile.h"
#include "storeadmin/SchemaScripts.h"
#include "support/ErpFixture.h"
#include "support/StoreFixture.h"
#include "support/TestSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace brivon;

namespace {

// Reads Historial.log from the folder as Latin-1 and splits it on CRLF with empty pieces dropped.
// A missing file gives an empty list, which the waits below read as no run recorded yet.
QStringList historyLines(const QString& dir) {
    QFile file(QDir(dir).filePath("Historial.log"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

} // namespace

// A timer's customer upload: its line on standard output, as written to the
// history, with the run's counts and its error-log lines; a failed run's line
// goes to standard error.
TEST(RunReport, EachTimerRunPrintsItsHistoryLine) {
    test::StoreFixtureDb store;
    // Creates the shop's tables before the program connects.
    for (const QString& sql : schemaStatements(false)) store.exec(sql);
    test::ErpTestDb erp(QStringLiteral("report"));
    QTemporaryDir dir;
    {
        // The inner braces end the IniFile object before the program reads the file.
        IniFile ini(QDir(dir.path()).filePath("tconfig.ini"));
        test::writeTestConnections(ini, store, erp.serverPath());
        ini.writeString("FTP", "Imagenes", "");
        ini.writeString("Brivon", "Actividad Inicial", "1");
        ini.writeString("Brivon", "Actividad Final", "5");
        // Every catalogue part is off and customers are on, so the timer's run uploads customers
        // only, as the history line is expected to show.
        for (const char* key :
             {"Articulos", "Precios", "Stocks", "Formatos", "Imagenes", "Propiedades", "Propiedades Imagenes",
              "Articulos relacionados", "Articulos Propiedades", "Articulos Imagenes"})
            ini.writeBool("Carga", key, false);
        ini.writeBool("Carga", "Clientes", true);
        ini.writeBool("Carga", "Omitir Preguntas", true);
    }
    QProcess program;
    // --keep-running keeps the process alive for the timer. The --set options pick customers only,
    // give edTempo a decimal comma, and switch on timer 1.
    program.start(QStringLiteral(BRIVON_PROGRAM),
                  {"--dir", dir.path(), "--headless", "--keep-running", "--set", "btOpcPed=0", "--set", "btOpcArt=0",
                   "--set", "btOpcCli=1", "--set", "edTempo=0,02", "--set", "cbTempo=1"});
    ASSERT_TRUE(program.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    while (historyLines(dir.path()).isEmpty() && waited.elapsed() < 90000) QThread::msleep(100);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    // The process is stopped with SIGTERM once a line appears or 90 seconds pass; it must then end
    // within 60 seconds.
    ASSERT_TRUE(program.waitForFinished(60000));
    const QStringList history = historyLines(dir.path());
    ASSERT_FALSE(history.isEmpty());
    const QString& line = history[0];
    EXPECT_TRUE(line.contains(" | Temporizador 1 | Clientes | ")) << line.toStdString();
    // The line must report success, at least one new customer, none updated, and the number of
    // lines in the error log.
    EXPECT_TRUE(
        line.contains(QRegularExpression(" \\| Correcto.* / Fabricantes: .* Clientes: [1-9][0-9]* nuevos, 0 "
                                         "actualizados, [0-9]+ sin acceso; .*Errores_Varmeta.log: [0-9]+ líneas$")))
        << line.toStdString();
    const QStringList out = QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The same line, whole and unchanged, must appear on standard output and not on standard
    // error.
    EXPECT_TRUE(out.contains(line)) << out.join('\n').toStdString();
    EXPECT_FALSE(QString::fromUtf8(program.readAllStandardError()).contains(" | Temporizador 1 | "));

    // The shop gone: the run's line on standard error.
    {
        IniFile ini(QDir(dir.path()).filePath("tconfig.ini"));
        // Port 1 on the local host: the next run cannot reach the shop.
        ini.writeString("MySQL", "Servidor", "127.0.0.1:1");
    }
    QProcess failing;
    // Same folder, so the history already holds one line, and the wait below is for a second.
    failing.start(QStringLiteral(BRIVON_PROGRAM),
                  {"--dir", dir.path(), "--headless", "--keep-running", "--set", "edTempo=0,02", "--set", "cbTempo=1"});
    ASSERT_TRUE(failing.waitForStarted(10000));
    waited.restart();
    while (historyLines(dir.path()).size() < 2 && waited.elapsed() < 60000) QThread::msleep(100);
    ::kill(static_cast<pid_t>(failing.processId()), SIGTERM);
    ASSERT_TRUE(failing.waitForFinished(60000));
    const QStringList after = historyLines(dir.path());
    ASSERT_GE(after.size(), 2);
    EXPECT_TRUE(after[1].contains(" | Error: No se puede conectar a MySQL por ")) << after[1].toStdString();
    // A failed run's line goes to standard error as a whole line, and not to standard output.
    EXPECT_TRUE(QString::fromUtf8(failing.readAllStandardError()).split('\n').contains(after[1]));
    EXPECT_FALSE(QString::fromUtf8(failing.readAllStandardOutput()).contains(" | Temporizador 1 | "));
}

TEST(RunReport, HelpPrintsTheUsageAndExitsZero) {
    // Both spellings of the help option must behave the same.
    for (const char* option : {"--help", "-h"}) {
        QProcess program;
        program.start(QStringLiteral(BRIVON_PROGRAM), {QString::fromLatin1(option)});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0) << option;
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith("uso: brivon-osc [--dir CARPETA] [--headless]")) << out.toStdString();
        // Each option must start a line, indented by two spaces and followed by a space.
        for (const char* each : {"--dir", "--headless", "--set", "--click", "--answer", "--file", "--print",
                                 "--keep-running", "--password-file"})
            EXPECT_TRUE(out.contains(QStringLiteral("\n  %1 ").arg(QLatin1String(each)))) << each;
        // Help writes nothing to standard error.
        EXPECT_TRUE(program.readAllStandardError().isEmpty());
    }
}
