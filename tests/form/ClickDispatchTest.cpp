// Operations start one another by clicking controls by name: a misspelt name
// must stop the caller instead of silently starting nothing.
#include "support/AppHarness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace brivon;
using brivon::test::AppHarness;

TEST(ClickDispatch, UnknownNameThrowsKnownOnesDoNot) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    EXPECT_THROW(f.click("btArtWbe"), std::logic_error);
    EXPECT_THROW(f.fire("edServidr", ControlEvent::Change), std::logic_error);
    EXPECT_THROW(f.click("btArtWeb", "btArtWbe"), std::logic_error) << "nothing may start before the check";
    // A control without a handler for the event is known; so is a menu entry,
    // which has a handler but no control.
    EXPECT_NO_THROW(f.fire("edServidor", ControlEvent::Change));
    EXPECT_TRUE(f.knows("InsertarImagen1"));
    EXPECT_FALSE(f.control("InsertarImagen1"));

    // From the window the failure ends in the standard error box, naming the name.
    h.ui.clear();
    f.userClick("btArtWbe");
    ASSERT_EQ(h.ui.messages.size(), 1);
    EXPECT_TRUE(h.ui.lastText().contains("btArtWbe")) << h.ui.lastText().toStdString();
}

// Every name the core clicks or fires by its literal is known once the program
// runs, including the ones on paths no other test walks.
TEST(ClickDispatch, EveryNameTheCoreClicksIsKnown) {
    AppHarness h;
    h.app->start();
    const QString core = QDir(QStringLiteral(BRIVON_FIXTURES_DIR "/../../src/core")).canonicalPath();
    ASSERT_FALSE(core.isEmpty());
    static const QRegularExpression call(
        QStringLiteral(R"(\b(?:click|fire|userClick)\(\s*(?:QStringLiteral\()?"([A-Za-z0-9_]+)\")"));
    QStringList unknown;
    int seen = 0;
    for (QDirIterator it(core, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            ++seen;
            if (!h.form().knows(name)) unknown << QDir(core).relativeFilePath(file.fileName()) + ": " + name;
        }
    }
    EXPECT_GT(seen, 0) << "the pattern no longer finds the calls";
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join('\n').toStdString();
}
