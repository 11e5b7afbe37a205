// Historial.log: the run buttons' clicks open a line with what the run showed.
#include "support/AppHarness.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;

namespace {

// Reads the log as Latin-1 and splits it on CRLF, dropping empty pieces; a missing file gives an
// empty list.
QStringList historyLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

} // namespace

TEST(RunHistory, RunButtonsLeaveOneLineWithTheirSummaryOrError) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    f.edClave.setText("clave-tienda");
    // Stand-ins for two runs: one reports counters, one fails unhandled; an
    // inner run button joins the line of the outer one.
    f.on("btTraspPortes", ControlEvent::Click, [&](const QString&) {
        // Moves the harness clock on by 75 s during the run, so its line records a duration of 1
        // min 15 s.
        h.clock.set(h.clock.now().addSecs(75));
        // The message's lines are separated by CR; the history joins them with " / " after the
        // caption.
        f.showInfo("Correcto", "Portes traspasados: 4\rZonas: 2");
    });
    f.on("btBorrarTodo", ControlEvent::Click, [&](const QString&) {
        // An inner run button clicked during an outer run adds its name to the outer run's line
        // instead of opening a second line.
        f.click("btBorrarCli");
        // The message contains the value of edClave; the history masks it as *** while the message
        // box shows it unchanged.
        throw StoreError("Access denied for 'u' with clave-tienda");
    });
    f.on("btBorrarCli", ControlEvent::Click, [&](const QString&) { f.showMessage("Clientes borrados"); });
    f.userClick("btTraspPortes");
    f.userClick("btBorrarTodo");
    EXPECT_EQ(h.ui.messages.last().text, "Access denied for 'u' with clave-tienda") << "the box itself is unchanged";
    // btGuardar is not a run button, so it adds no line and the log holds exactly two.
    f.userClick("btGuardar"); // not a run

    const QStringList lines = historyLines(h.file("Historial.log"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(
        lines[0],
        "2026-12-01 10:30:15 | Manual | Traspasar portes | 1 min 15 s | Correcto: Portes traspasados: 4 / Zonas: 2");
    EXPECT_EQ(
        lines[1],
        "2026-12-01 10:31:30 | Manual | Borrar todo, Borrar clientes | 0 s | Error: Access denied for 'u' with ***");
}

TEST(RunHistory, DropsTheOldestLinesBeyondItsBound) {
    AppHarness h;
    // Bound of 1000 bytes; forty entries exceed it, so the oldest lines have to be dropped.
    RunHistory history(h.file("Historial.log"), 1000);
    const QDateTime start(QDate(2026, 12, 1), QTime(8, 0));
    for (int i = 0; i < 40; ++i) {
        // One line is built by begin (source and start time), process, message and end; the end
        // time 5 s after the start gives "5 s".
        history.begin("Temporizador 1", start.addSecs(i * 60));
        history.process("Pedidos");
        history.message({"Correcto", QString("Pedido número %1").arg(i), MsgIcon::Information, MsgButtons::Ok});
        history.end(start.addSecs(i * 60 + 5));
    }
    QFile file(h.file("Historial.log"));
    EXPECT_LE(file.size(), 1000);
    const QStringList lines = historyLines(h.file("Historial.log"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), "2026-12-01 08:39:00 | Temporizador 1 | Pedidos | 5 s | Correcto: Pedido número 39");
    // Trimming keeps whole lines only, so even the first remaining line starts with a full
    // timestamp.
    EXPECT_TRUE(lines.first().startsWith("2026-12-01 08:")) << "whole lines only";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is written in Windows-1252, so the accented letter is stored as a single byte and
    // not in UTF-8.
    EXPECT_TRUE(file.readAll().contains("n\xfamero")) << "Windows-1252";
}
