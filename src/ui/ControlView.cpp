/*
 * Paints a Control's model state into the Qt widget that shows it. A painter is chosen by the
 * control's kind, and then enabled and visible are synced. Each painter compares first and writes
 * only what differs, so a repaint after the person's own edit leaves the cursor and selection
 * alone. Painters whose widgets feed the model block signals while writing, so the change does not
 * echo back through the binder. memoLines and valueListLines turn widget contents into the model's
 * line form; they are used here for comparison and by the binder for edits.
 */
#include "ControlView.h"

#include "form/Control.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableWidget>

namespace brivon {

namespace {

// Dynamic property on a picture label holding the path last shown, so an unchanged path does not
// reload the file.
constexpr char kShownPicture[] = "brivonShownPicture";

// Writing only on a difference keeps the cursor where the person left it.
void showText(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

// No signal blocker is needed here: the binder listens to activated and textEdited, which Qt emits
// only for the person's own actions.
void showCombo(const Control& c, QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    // The list is rebuilt only when its items differ. The clear leaves no item picked and the edit
    // text blank before the text is chosen below.
    if (items != c.items()) {
        combo->clear();
        combo->addItems(c.items());
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    // Only a change made by the model moves the selection; the person's own
    // typing is already there and keeps its cursor.
    if (combo->currentText() != c.text()) {
        // findText returns -1 for text that is not an item, which clears the pick; such text, e.g.
        // a typed value, is then put in the edit field instead.
        combo->setCurrentIndex(combo->findText(c.text(), Qt::MatchExactly));
        if (combo->currentText() != c.text()) combo->setEditText(c.text());
    }
}

void showPicture(const Control& c, QLabel* label) {
    const QString path = c.picture();
    const QVariant shown = label->property(kShownPicture);
    // An invalid property means nothing has been shown yet. A matching path returns early even
    // when its earlier load failed.
    if (shown.isValid() && shown.toString() == path) return;
    label->setProperty(kShownPicture, path);
    if (path.isEmpty()) {
        // With no picture named, the label goes back to the pixmap stored as its default.
        label->setPixmap(label->property(kDefaultPixmapProperty).value<QPixmap>());
        return;
    }
    QImageReader reader(path);
    // Applies the orientation recorded in the image's metadata, such as EXIF rotation.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // An unreadable file leaves the label blank. The path is already recorded, so it is not
    // retried until another path has been shown.
    if (image.isNull()) {
        label->clear();
        return;
    }
    // Proportional: a picture larger than its place shrinks to fit, a smaller one keeps its size.
    if (image.width() > label->width() || image.height() > label->height())
        image = image.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // E.g. 800x600 into a 200x200 label is shown at 200x150, while 100x50 stays 100x50.
    label->setPixmap(QPixmap::fromImage(image));
}

void showLines(const Control& c, QPlainTextEdit* memo) {
    // Compared through memoLines, so widget text "a\nb\n" equals model lines {a, b} and nothing is
    // rewritten. The blocker stops setPlainText from firing textChanged back into the model.
    if (memoLines(memo->toPlainText()) == c.lines()) return;
    const QSignalBlocker block(memo);
    memo->setPlainText(c.lines().join(QLatin1Char('\n')));
}

void showValueList(const Control& c, QTableWidget* table) {
    if (valueListLines(table) == c.lines()) return;
    const QSignalBlocker block(table);
    table->setRowCount(int(c.lines().size()));
    for (int row = 0; row < c.lines().size(); ++row) {
        const QString& line = c.lines()[row];
        // A line without '=' becomes a key with an empty value; otherwise only the first '='
        // splits.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        auto* key = new QTableWidgetItem(eq < 0 ? line : line.left(eq));
        // Leaving out ItemIsEditable makes keys read-only, so only the value column can be edited.
        key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(row, 0, key);
        table->setItem(row, 1, new QTableWidgetItem(eq < 0 ? QString() : line.mid(eq + 1)));
    }
}

// A grid lists the control's items, one row each, columns separated by tabs,
// and selects the row at the control's position.
void showGrid(const Control& c, QTableWidget* table) {
    // The blocker covers the current-cell move too, so currentCellChanged cannot reach the binder,
    // which would set the position and click the control.
    const QSignalBlocker block(table);
    bool same = table->rowCount() == c.items().size();
    for (int row = 0; same && row < c.items().size(); ++row) {
        const QStringList cells = c.items()[row].split(QLatin1Char('\t'));
        for (int col = 0; same && col < table->columnCount(); ++col) {
            const QTableWidgetItem* item = table->item(row, col);
            // cells.value gives an empty string past the end, so a row with fewer tab-separated
            // cells than columns matches empty cells, and cells beyond the last column are
            // ignored.
            same = (item ? item->text() : QString()) == cells.value(col);
        }
    }
    if (!same) {
        table->setRowCount(int(c.items().size()));
        for (int row = 0; row < c.items().size(); ++row) {
            const QStringList cells = c.items()[row].split(QLatin1Char('\t'));
            for (int col = 0; col < table->columnCount(); ++col) {
                auto* item = new QTableWidgetItem(cells.value(col));
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                table->setItem(row, col, item);
            }
        }
    }
    // A position outside the rows, such as -1 or 5 in a 3-row grid, selects nothing; row -1 also
    // clears the current cell.
    const int row = c.position() >= 0 && c.position() < table->rowCount() ? c.position() : -1;
    if (table->currentRow() != row) {
        if (row < 0) table->clearSelection();
        table->setCurrentCell(row, 0);
    }
}

void showGauge(const Control& c, QProgressBar* bar) {
    // A gauge without a maximum shows empty, never the "busy" animation.
    const int maximum = c.maximum() > 0 ? c.maximum() : 1;
    // Example: maximum 0 gives range 0..1 at 0; maximum 10 with position 15 shows 10, and with -3
    // shows 0.
    const int position = c.maximum() > 0 ? std::clamp(c.position(), 0, maximum) : 0;
    if (bar->maximum() != maximum || bar->minimum() != 0) bar->setRange(0, maximum);
    if (bar->value() != position) bar->setValue(position);
}

void showDateTime(const Control& c, QDateTimeEdit* picker) {
    // An invalid model date-time leaves the picker as it is.
    if (!c.dateTime().isValid()) return;
    const bool sameDay = picker->date() == c.dateTime().date();
    // Times are compared to the second, so a difference in milliseconds alone does not rewrite the
    // picker.
    const bool sameTime =
        picker->time().toString(QStringLiteral("HHmmss")) == c.dateTime().time().toString(QStringLiteral("HHmmss"));
    if (sameDay && sameTime) return;
    const QSignalBlocker block(picker);
    picker->setDateTime(c.dateTime());
}

} // namespace

// Splits on '\n' and drops one trailing empty piece. "a\nb\n" and "a\nb" both give {a, b}, "a\n\n"
// gives {a, ""}, "\n" gives one empty line, and "" gives none.
QStringList memoLines(const QString& text) {
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString shownCaption(const QString& caption) {
    // The lookarounds need a non-blank on each side, so single spaces and leading or trailing runs
    // stay: "Actualizar    estado " becomes "Actualizar estado ".
    static const QRegularExpression blanks(QStringLiteral("(?<=\\S) {2,}(?=\\S)"));
    QString shown = caption;
    return shown.replace(blanks, QStringLiteral(" "));
}

QStringList valueListLines(const QWidget* widget) {
    const auto* table = qobject_cast<const QTableWidget*>(widget);
    QStringList lines;
    // A widget that is not a table yields no lines. A missing cell reads as empty, so a row with
    // neither cell gives "=".
    if (!table) return lines;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* key = table->item(row, 0);
        const QTableWidgetItem* value = table->item(row, 1);
        lines.append((key ? key->text() : QString()) + QLatin1Char('=') + (value ? value->text() : QString()));
    }
    return lines;
}

void showControlState(const Control& c, QWidget* widget) {
    switch (c.kind()) {
    case ControlKind::Edit:
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) showText(edit, c.text());
        break;
    case ControlKind::Combo:
        if (auto* combo = qobject_cast<QComboBox*>(widget)) showCombo(c, combo);
        break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text() != shownCaption(c.text())) button->setText(shownCaption(c.text()));
            if (button->isChecked() != c.checked()) button->setChecked(c.checked());
        }
        break;
    case ControlKind::ToolButton:
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // A tool button shows its caption as tooltip and text, and its checked state follows
            // down rather than checked.
            if (button->toolTip() != shownCaption(c.text())) button->setToolTip(shownCaption(c.text()));
            if (button->text() != shownCaption(c.text())) button->setText(shownCaption(c.text()));
            if (button->isChecked() != c.down()) button->setChecked(c.down());
        }
        break;
    case ControlKind::Button:
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->text() != shownCaption(c.text()))
            button->setText(shownCaption(c.text()));
        break;
    case ControlKind::Label:
    case ControlKind::Panel:
        // Labels, panels and group boxes get the raw text; shownCaption is used only for buttons.
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->text() != c.text()) label->setText(c.text());
        break;
    case ControlKind::GroupBox:
        if (auto* box = qobject_cast<QGroupBox*>(widget); box && box->title() != c.text()) box->setTitle(c.text());
        break;
    case ControlKind::Image:
        if (auto* label = qobject_cast<QLabel*>(widget)) showPicture(c, label);
        break;
    case ControlKind::DatePicker:
    case ControlKind::TimePicker:
        if (auto* picker = qobject_cast<QDateTimeEdit*>(widget)) showDateTime(c, picker);
        break;
    case ControlKind::Memo:
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) showLines(c, memo);
        break;
    case ControlKind::ValueList:
        if (auto* table = qobject_cast<QTableWidget*>(widget)) showValueList(c, table);
        break;
    case ControlKind::Gauge:
        if (auto* bar = qobject_cast<QProgressBar*>(widget)) showGauge(c, bar);
        break;
    case ControlKind::Grid:
        if (auto* table = qobject_cast<QTableWidget*>(widget)) showGrid(c, table);
        break;
    case ControlKind::Page:
    case ControlKind::PageControl:
        break;
    }
    if (c.kind() == ControlKind::Page) return; // tabs: the window shows them
    // WA_ForceDisabled reflects only this widget's own setting, unlike isEnabled, which also
    // follows a disabled parent. isHidden likewise ignores hidden ancestors, so a control on a
    // hidden tab is not forced visible.
    if (widget->testAttribute(Qt::WA_ForceDisabled) == c.enabled()) widget->setEnabled(c.enabled());
    if (widget->isHidden() == c.visible()) widget->setVisible(c.visible());
}

} // namespace brivon
