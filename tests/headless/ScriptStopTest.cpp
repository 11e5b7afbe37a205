// A stop signal while a run started by a scripted click is under way, in both
// headless modes (one-shot and --keep-running): the run finishes with its
// normal result, the queued clicks are left out and said so, nothing is left
// in the shop, and the exit status is 0 only when every run succeeded and
// nothing was left out.
#include "RunFixture.h"
#include "staging/StagingTables.h"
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

namespace {

struct ScriptStopCase {
    const char* name;
    int signal;
    bool keepRunning;
    QStringList queued; // clicks after the catalogue run that is under way at the signal
    bool shopGoesAway;  // the shop is cut after the signal: the run fails
    int status;
};

class ScriptStop : public ::testing::TestWithParam<ScriptStopCase> {};

QStringList stagingTablesLeft(StoreFixtureDb& store) {
    QStringList left;
    for (const StagingTable* t : tablasDelTraspaso())
        if (!store.query(QStringLiteral("show tables like '%1'").arg(t->name)).isEmpty()) left << t->name;
    return left;
}

} // namespace

TEST_P(ScriptStop, TheRunUnderWayFinishesAndTheQueuedClicksAreLeftOut) {
    const ScriptStopCase& c = GetParam();
    StoreFixtureDb store;
    for (const QString& sql : schemaStatements(false)) store.exec(sql);
    store.loadSqlFile(QStringLiteral(BRIVON_ORDERS_DIR "/pedidos.sql"));
    ErpTestDb erp(QStringLiteral("stop"));
    TcpRelay relay(int(store.port()));
    QTemporaryDir dir;
    brivon::test::writeRunConfig(dir.path(), store, erp, relay.port());
    relay.faultAt("insert into fabricantesweb", 1, TcpRelay::Fault::Hold);

    QStringList arguments = {"--dir", dir.path(), "--headless", "--set", "edTempo=0,02"};
    if (c.keepRunning) arguments << "--keep-running";
    arguments << "--click"
              << "btConectarTodo"
              << "--click"
              << "btArtWeb";
    for (const QString& click : c.queued) arguments << "--click" << click;
    QProcess program;
    program.start(QStringLiteral(BRIVON_PROGRAM), arguments);
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return relay.markersSeen() >= 1; }, 60000))
        << QString::fromUtf8(program.readAllStandardOutput()).toStdString();

    ::kill(static_cast<pid_t>(program.processId()), c.signal);
    // Time for anything that would act on the signal at once to do so.
    QThread::msleep(1500);
    if (c.shopGoesAway) relay.cut();
    else relay.release();
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.status) << out.toStdString() << err.toStdString();
    if (c.queued.isEmpty()) EXPECT_FALSE(err.contains("parada solicitada")) << err.toStdString();
    else EXPECT_TRUE(err.contains("parada solicitada: no se pulsa " + c.queued.join(", "))) << err.toStdString();

    const QStringList lines = historyLines(dir.path());
    ASSERT_EQ(lines.size(), 1) << "no run after the stop signal:\n" << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains(" | Manual | Artículos | ")) << lines[0].toStdString();
    if (c.shopGoesAway) {
        EXPECT_TRUE(lines[0].contains(" | Error: ")) << lines[0].toStdString();
        return;
    }
    EXPECT_TRUE(lines[0].contains(" | Correcto")) << lines[0].toStdString();
    EXPECT_FALSE(out.contains("[Error]")) << out.toStdString();
    EXPECT_FALSE(out.contains("shutdown")) << out.toStdString();
    EXPECT_EQ(store.query("select count(*) from manufacturers").value(0).value(0), "4");
    EXPECT_EQ(stagingTablesLeft(store), QStringList());
}

// Each signal in each mode; with clicks queued the status is 1 even when the
// run under way succeeded. The timer that a queued click would switch on
// never runs.
INSTANTIATE_TEST_SUITE_P(
    EachSignalAndMode, ScriptStop,
    ::testing::Values(ScriptStopCase{"OneShotSigtermWithAQueuedClick", SIGTERM, false, {"btCliWeb"}, false, 1},
                      ScriptStopCase{"OneShotSigint", SIGINT, false, {}, false, 0},
                      ScriptStopCase{"OneShotSighupWhoseShopGoesAway", SIGHUP, false, {"btCliWeb"}, true, 1},
                      ScriptStopCase{"KeepRunningSigtermWhoseShopGoesAway", SIGTERM, true, {}, true, 1},
                      ScriptStopCase{
                          "KeepRunningSigintWithQueuedClicks", SIGINT, true, {"btDescPed", "cbTempo"}, false, 1},
                      ScriptStopCase{"KeepRunningSighup", SIGHUP, true, {}, false, 0}),
    [](const ::testing::TestParamInfo<ScriptStopCase>& p) { return std::string(p.param.name); });
