// Every caption of the window can be read whole and as one: each page walked
// at the window's size, on the test's own screen and on a 1280 x 800 one,
// every visible label and button measured against the room the layout gave
// it, and no caption's words spread apart by a run of blanks.
#include "MainWindow.h"
#include "form/Navigation.h"
#include "support/AppHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QToolButton>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

using namespace brivon;

namespace {

// The width a button's caption and its indicator or icon need.
int neededWidth(const QAbstractButton* button) {
    const QFontMetrics metrics = button->fontMetrics();
    int text = 0;
    for (const QString& line : button->text().split(QLatin1Char('\n')))
        text = std::max(text, metrics.horizontalAdvance(line));
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
        const bool radio = qobject_cast<const QRadioButton*>(button);
        const QStyle* style = button->style();
        return text +
               style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr,
                                  button) +
               style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr,
                                  button);
    }
    // Push and tool buttons: the caption, an icon beside it, the frame's margins.
    const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    if (button->icon().isNull()) return text + margins;
    const auto* tool = qobject_cast<const QToolButton*>(button);
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        return std::max(text, button->iconSize().width()) + margins;
    return text + button->iconSize().width() + margins;
}

// Three or more blanks between two words show them as two captions far
// apart ("Actualizar        estado" beside its check box); the old form used
// such runs to break a caption inside a narrow box. Two blanks are spacing
// chosen on purpose ("L  O  G  O").
bool spreadApart(const QString& caption) {
    static const QRegularExpression run(QStringLiteral("\\S[ \\t]{3,}\\S"));
    return caption.contains(run);
}

// The captions on screen that show less than their text, or show it as two.
QStringList cutCaptions(QWidget* root) {
    QStringList cut;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull()) continue;
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                cut << QStringLiteral("%1 \"%2\": %3 of %4 px high")
                           .arg(label->objectName(), label->text())
                           .arg(label->heightForWidth(label->width()))
                           .arg(label->height());
            continue;
        }
        const QString plain = label->textFormat() == Qt::RichText
                                  ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                  : label->text();
        if (spreadApart(plain)) cut << QStringLiteral("%1 \"%2\": words spread apart").arg(label->objectName(), plain);
        const QSize needed = label->fontMetrics().size(0, plain);
        if (needed.width() > room.width() || needed.height() > room.height())
            cut << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                       .arg(label->objectName(), plain)
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room.width())
                       .arg(room.height());
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        // A tool button that shows only its picture carries its caption as a tooltip.
        if (const auto* tool = qobject_cast<QToolButton*>(button);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        if (spreadApart(button->text()))
            cut << QStringLiteral("%1 \"%2\": words spread apart").arg(button->objectName(), button->text());
        if (neededWidth(button) > button->width())
            cut << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                       .arg(button->objectName(), button->text())
                       .arg(neededWidth(button))
                       .arg(button->width());
    }
    for (QGroupBox* group : root->findChildren<QGroupBox*>()) {
        if (!group->isVisible() || group->title().isEmpty()) continue;
        if (spreadApart(group->title())) cut << QStringLiteral("group \"%1\": words spread apart").arg(group->title());
        if (group->fontMetrics().horizontalAdvance(group->title()) + 16 > group->width())
            cut << QStringLiteral("group \"%1\"").arg(group->title());
    }
    return cut;
}

// Makes the application; with a screen size, on an offscreen screen of that
// size. A process has one application, so a screen is set only by the test
// that makes it (ctest runs each test in a process of its own): false when the
// application already runs on another screen or on a display of its own.
bool startApplication(QSize screen = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance()) {
        if (screen.isValid() && qgetenv("QT_QPA_PLATFORM") == "offscreen") {
            static QTemporaryFile config; // read when the application starts
            if (!config.open()) return false;
            config.write(QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                        "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                             .arg(screen.width())
                             .arg(screen.height())
                             .toUtf8());
            config.flush();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
        }
        static int argc = 1;
        static char name[] = "test_window";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return !screen.isValid() || QGuiApplication::primaryScreen()->size() == screen;
}

// Every page of every section, connected so that no cover hides a page's contents.
void walkEveryPage(QWidget& window, Form& f) {
    ActualizarEstadoConexion(f, true, true, true);
    for (const char* section : {"btCfg", "btOpciones", "btTraspaso", "btPedidos", "btUtils"}) {
        f.userClick(QString::fromLatin1(section));
        for (Control* page : f.pages()) {
            if (!page->visible()) continue;
            f.setActivePage(page->name());
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            const QStringList cut = cutCaptions(&window);
            EXPECT_TRUE(cut.isEmpty()) << page->name().toStdString() << ":\n" << cut.join('\n').toStdString();
        }
    }
}

} // namespace

TEST(TextsFit, EveryPageAtTheWindowsSize) {
    startApplication();
    test::AppHarness h;
    MainWindow window(*h.app);
    h.app->start();
    Form& f = h.form();
    f.cbProtec.setChecked(false);
    window.show();
    // The window with a title bar fits a 1280 x 800 screen.
    EXPECT_LE(window.width(), 1280);
    EXPECT_LE(window.height() + 30, 800);
    walkEveryPage(window, f);
}

// The smallest screen the shops use: the window keeps its size, its frame fits, every page reads whole.
TEST(TextsFit, EveryPageOnA1280x800Screen) {
    if (!startApplication(QSize(1280, 800)))
        GTEST_SKIP() << "the application already runs on another screen; run this test alone, as ctest does";
    test::AppHarness h;
    MainWindow window(*h.app);
    h.app->start();
    Form& f = h.form();
    f.cbProtec.setChecked(false);
    window.show();
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(screen.size(), QSize(1280, 800));
    EXPECT_LE(window.frameGeometry().width(), screen.width());
    EXPECT_LE(window.frameGeometry().height(), screen.height());
    walkEveryPage(window, f);
}
