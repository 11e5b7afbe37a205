// The headless mode kept alive for the timers: failed runs re-arm their timer,
// and a stop signal lets the run under way finish and starts no other.
#include "RunFixture.h"
#include "storeadmin/SchemaScripts.h"
#include "support/TcpRelay.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::ErpTestDb;
using brivon::test::historyLines;
using brivon::test::StoreFixtureDb;
using brivon::test::TcpRelay;
using brivon::test::waitFor;

TEST(Unattended, FailedRunsRearmTheirTimerUntilSigterm) {
    QTemporaryDir dir;
    {
        // A shop that refuses connections: every run fails, prints its error and leaves a line.
        QFile config(QDir(dir.path()).filePath("tconfig.ini"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[MySQL]\r\nServidor=127.0.0.1:1\r\nBd=tienda\r\nUsario=u\r\nClave=secreto\r\n");
    }
    QProcess program;
    // Timer 1 every 1.2 seconds, timer 2 every 3 seconds; the intervals given
    // here hold although each run's "Conectar todo" reloads a file without them.
    program.start(QStringLiteral(BRIVON_PROGRAM),
                  {"--dir", dir.path(), "--headless", "--keep-running", "--set", "edTempo=0,02", "--set", "cbTempo=1",
                   "--set", "edTempo2=0,05", "--set", "cbTempo2=1", "--print", "cbTempo2", "--print", "edTempo"});
    ASSERT_TRUE(program.waitForStarted(10000));

    auto linesOf = [&dir](const char* origin) {
        return historyLines(dir.path()).filter(QStringLiteral(" | %1 | ").arg(QLatin1String(origin)));
    };
    ASSERT_TRUE(
        waitFor([&] { return linesOf("Temporizador 1").size() >= 3 && linesOf("Temporizador 2").size() >= 2; }, 60000))
        << historyLines(dir.path()).join('\n').toStdString();
    ASSERT_EQ(program.state(), QProcess::Running) << "the program keeps running after failed runs";
    for (const QString& line : historyLines(dir.path())) {
        EXPECT_TRUE(line.contains(" | - | ")) << line.toStdString();
        EXPECT_TRUE(line.contains(" | Error: No se puede conectar a MySQL por ")) << line.toStdString();
        EXPECT_TRUE(line.endsWith(" / Temporizador reactivado tras el error.")) << line.toStdString();
        EXPECT_FALSE(line.contains("secreto"));
    }

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1) << "runs failed before the stop";
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(out.contains("[Error] No se puede conectar a MySQL por ")) << out.toStdString();
    EXPECT_FALSE(out.contains("El intervalo en minutos no se ha introducido correctamente.")) << out.toStdString();
    EXPECT_TRUE(out.contains("cbTempo2 text=\"Temporizador 2\" checked=1")) << out.toStdString();
    EXPECT_TRUE(out.contains("edTempo text=\"0,02\"")) << out.toStdString();
}

// A stop signal in the middle of a timer's run of each kind. The run is held
// at one of its shop statements (after the ERP attachment is open) while the
// signal arrives, then goes on: it ends with its normal result, the other
// timer, due meanwhile, does not start, and the exit status tells whether the
// run failed.
struct StopCase {
    const char* name;
    QStringList processes; // the tool buttons of timer 1 that are down
    QByteArray marker;     // a shop statement in the middle of the run
    const char* historyProcesses;
    bool cutAfterSignal; // the shop goes away after the signal: the run fails
};

class StopSignal : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopSignal, TheRunUnderWayFinishesAndNoOtherStarts) {
    const StopCase& c = GetParam();
    StoreFixtureDb store;
    for (const QString& sql : schemaStatements(false)) store.exec(sql);
    store.loadSqlFile(QStringLiteral(BRIVON_ORDERS_DIR "/pedidos.sql"));
    ErpTestDb erp(QStringLiteral("stop"));
    TcpRelay relay(int(store.port()));
    QTemporaryDir dir;
    brivon::test::writeRunConfig(dir.path(), store, erp, relay.port());
    relay.faultAt(c.marker, 1, TcpRelay::Fault::Hold);

    QStringList arguments = {"--dir", dir.path(), "--headless", "--keep-running"};
    for (const char* button : {"btOpcPed", "btOpcCli", "btOpcArt"})
        arguments << "--set" << QStringLiteral("%1=%2").arg(button, c.processes.contains(button) ? "1" : "0");
    // Both timers fall due at the same moment; timer 1 runs first.
    arguments << "--set"
              << "edTempo=0,02"
              << "--set"
              << "edTempo2=0,02"
              << "--set"
              << "cbTempo=1"
              << "--set"
              << "cbTempo2=1";
    QProcess program;
    program.start(QStringLiteral(BRIVON_PROGRAM), arguments);
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return relay.markersSeen() >= 1; }, 60000))
        << QString::fromUtf8(program.readAllStandardOutput()).toStdString();

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    // Time for anything that would act on the signal at once to do so.
    QThread::msleep(1500);
    if (c.cutAfterSignal) relay.cut();
    else relay.release();
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.cutAfterSignal ? 1 : 0) << out.toStdString();

    const QStringList lines = historyLines(dir.path());
    ASSERT_EQ(lines.size(), 1) << "no run after the stop signal:\n" << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" | Temporizador 1 | %1 | ").arg(c.historyProcesses)))
        << lines[0].toStdString();
    if (c.cutAfterSignal) {
        EXPECT_TRUE(lines[0].contains(" | Error: ")) << lines[0].toStdString();
        return;
    }
    EXPECT_TRUE(lines[0].contains(" | Correcto")) << lines[0].toStdString();
    EXPECT_FALSE(out.contains("[Error]")) << out.toStdString();
    EXPECT_FALSE(out.contains("shutdown")) << out.toStdString();
    if (c.processes.contains("btOpcPed")) {
        EXPECT_EQ(store.query("select count(*) from orders where orders_status = 1").value(0).value(0), "0")
            << "every paid web order downloaded";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachRun, StopSignal,
    ::testing::Values(
        StopCase{"Catalogue", {"btOpcArt"}, "insert into fabricantesweb", "Artículos", false},
        StopCase{"Customers", {"btOpcCli"}, "insert into clientesweb", "Clientes", false},
        StopCase{"Orders", {"btOpcPed"}, "update orders set orders_status=2", "Pedidos", false},
        StopCase{"OrdersWhoseShopGoesAway", {"btOpcPed"}, "update orders set orders_status=2", "Pedidos", true}),
    [](const ::testing::TestParamInfo<StopCase>& p) { return std::string(p.param.name); });

TEST(Unattended, SighupStopsLikeSigterm) {
    QTemporaryDir dir;
    QProcess program;
    program.start(QStringLiteral(BRIVON_PROGRAM), {"--dir", dir.path(), "--headless", "--keep-running"});
    ASSERT_TRUE(program.waitForStarted(10000));
    QThread::msleep(2000); // past the start-up, where the signals are blocked
    ::kill(static_cast<pid_t>(program.processId()), SIGHUP);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}
