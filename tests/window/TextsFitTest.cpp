// Every caption of the window can be read whole: each page walked at the
// window's size, every visible label and button measured against the room
// the layout gave it.
#include "MainWindow.h"
#include "form/Navigation.h"
#include "support/AppHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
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

// The captions on screen that show less than their text.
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
        if (neededWidth(button) > button->width())
            cut << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                       .arg(button->objectName(), button->text())
                       .arg(neededWidth(button))
                       .arg(button->width());
    }
    for (QGroupBox* group : root->findChildren<QGroupBox*>()) {
        if (!group->isVisible() || group->title().isEmpty()) continue;
        if (group->fontMetrics().horizontalAdvance(group->title()) + 16 > group->width())
            cut << QStringLiteral("group \"%1\"").arg(group->title());
    }
    return cut;
}

} // namespace

TEST(TextsFit, EveryPageAtTheWindowsSize) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_window";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    test::AppHarness h;
    MainWindow window(*h.app);
    h.app->start();
    Form& f = h.form();
    f.cbProtec.setChecked(false);
    window.show();
    // The window with a title bar fits a 1280 x 800 screen.
    EXPECT_LE(window.width(), 1280);
    EXPECT_LE(window.height() + 30, 800);

    // Connected, so that no cover hides a page's contents.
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
