// The headless mode kept alive for the timers, stopped by a signal.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

QStringList historyLines(const QString& dir) {
    QFile file(QDir(dir).filePath("Historial.log"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

} // namespace

TEST(Unattended, TimerRunsUntilSigtermThenExitsCleanly) {
    QTemporaryDir dir;
    {
        // A shop that refuses connections: every run fails, prints its error and leaves a line.
        QFile config(QDir(dir.path()).filePath("tconfig.ini"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[MySQL]\r\nServidor=127.0.0.1:1\r\nBd=tienda\r\nUsario=u\r\nClave=secreto\r\n");
    }
    QProcess program;
    // Timer 1 every 1.2 seconds, timer 2 every 3 seconds.
    program.start(QStringLiteral(BRIVON_PROGRAM),
                  {"--dir", dir.path(), "--headless", "--keep-running", "--set", "edTempo=0,02", "--set", "cbTempo=1",
                   "--set", "edTempo2=0,05", "--set", "cbTempo2=1", "--print", "cbTempo2", "--print", "lblTemp2Min"});
    ASSERT_TRUE(program.waitForStarted(10000));

    QElapsedTimer waited;
    waited.start();
    while (historyLines(dir.path()).size() < 2 && waited.elapsed() < 30000) QThread::msleep(100);
    ASSERT_EQ(program.state(), QProcess::Running) << "the program keeps running after a failed run";
    const QStringList lines = historyLines(dir.path());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(" | Temporizador 1 | - | ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(" | Temporizador 2 | - | ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(" | Error: No se puede conectar a MySQL por ")) << lines[1].toStdString();

    ::kill(program.processId(), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(out.contains("[Error] No se puede conectar a MySQL por ")) << out.toStdString();
    EXPECT_TRUE(out.contains("cbTempo2 text=\"Temporizador 2\" checked=1")) << out.toStdString();
    EXPECT_TRUE(out.contains("lblTemp2Min text=\"00:00\"")) << "timer 2 stopped by its failed run";
}
