/*
 * Creates one Qt widget per kind of form Control. Each widget is parented to parent_ and passed
 * through bind to binder_, which links the control to the widget. Every builder returns its
 * widget, so the caller sets its geometry. Captions pass through shownCaption, and label-like
 * widgets use plain text. Both table builders start from a shared helper; valueList then makes the
 * cells editable and grid makes them read-only. cornerHelp reparents a help button into a group,
 * and CornerKeeper keeps it in the group's corner.
 */
#include "WidgetFactory.h"

#include "ClickableLabel.h"
#include "ControlBinder.h"
#include "ControlView.h"
#include "Pictures.h"
#include "QtUi.h"
#include "form/Control.h"
#include "form/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>

namespace brivon {

namespace {

// Keeps a help button on the top right corner of its group while the group is laid out.
class CornerKeeper : public QObject {
public:
    // Because the keeper is parented to the group, it is deleted with the group; it watches the
    // group through an event filter.
    CornerKeeper(QGroupBox* group, QToolButton* button) : QObject(group), button_(button) {
        group->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The button is moved at every resize and show. For a group 300 pixels wide and a 20-pixel
        // button, x is 300 - 20 - 8 = 272, on the top edge.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            auto* group = static_cast<QWidget*>(watched);
            button_->move(group->width() - button_->width() - 8, 0);
            // Raising the button keeps it above the group's other children, which may overlap the
            // corner.
            button_->raise();
        }
        // The event still reaches the group: the filter only observes it.
        return QObject::eventFilter(watched, event);
    }

private:
    QToolButton* button_;
};

} // namespace

void WidgetFactory::bind(Control& c, QWidget* widget) { binder_.bind(c, widget); }

QLineEdit* WidgetFactory::edit(Control& c) {
    auto* w = new QLineEdit(parent_);
    // A secret control shows bullets instead of its characters.
    if (form_.isSecret(c)) w->setEchoMode(QLineEdit::Password);
    bind(c, w);
    return w;
}

QComboBox* WidgetFactory::combo(Control& c) {
    auto* w = new QComboBox(parent_);
    // The box is editable, but NoInsert keeps typed text out of the item list.
    w->setEditable(true);
    w->setInsertPolicy(QComboBox::NoInsert);
    w->setMaxVisibleItems(16);
    w->setMinimumContentsLength(12);
    bind(c, w);
    return w;
}

QCheckBox* WidgetFactory::check(Control& c) {
    auto* w = new QCheckBox(shownCaption(c.text()), parent_);
    bind(c, w);
    return w;
}

QRadioButton* WidgetFactory::radio(Control& c) {
    auto* w = new QRadioButton(shownCaption(c.text()), parent_);
    // The model keeps each group exclusive: the widget must not uncheck
    // buttons of other groups that share its parent.
    w->setAutoExclusive(false);
    bind(c, w);
    return w;
}

QPushButton* WidgetFactory::button(Control& c, const QString& picture) {
    auto* w = new QPushButton(shownCaption(c.text()), parent_);
    if (!picture.isEmpty()) {
        w->setIcon(pictures::icon(picture));
        w->setIconSize({16, 16});
    }
    // With auto-default off, the button does not become the dialog's default button when it has
    // focus, so Enter does not press it.
    w->setAutoDefault(false);
    bind(c, w);
    return w;
}

QToolButton* WidgetFactory::pictureButton(Control& c, const QString& picture, bool textUnder) {
    auto* w = new QToolButton(parent_);
    w->setText(shownCaption(c.text()));
    w->setIcon(pictures::icon(picture));
    w->setIconSize({32, 32});
    w->setAutoRaise(true);
    // With no caption, only the icon is shown; otherwise the caption goes under the icon or beside
    // it, as textUnder says.
    w->setToolButtonStyle(c.text().isEmpty() ? Qt::ToolButtonIconOnly
                          : textUnder        ? Qt::ToolButtonTextUnderIcon
                                             : Qt::ToolButtonTextBesideIcon);
    w->setCursor(Qt::PointingHandCursor);
    bind(c, w);
    return w;
}

QToolButton* WidgetFactory::process(Control& c, const QString& picture, bool showCaption) {
    auto* w = new QToolButton(parent_);
    // Checkable, so the button stays visibly pressed while it is checked.
    w->setCheckable(true);
    w->setText(shownCaption(c.text()));
    w->setToolTip(shownCaption(c.text()));
    w->setIcon(pictures::processIcon(picture));
    w->setIconSize({32, 32});
    w->setToolButtonStyle(showCaption ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    // The minimum size leaves room for the caption under the 32-pixel icon, or just for the icon
    // alone.
    w->setMinimumSize(showCaption ? QSize(70, 56) : QSize(44, 44));
    bind(c, w);
    return w;
}

QToolButton* WidgetFactory::help(Control& c) {
    auto* w = new QToolButton(parent_);
    w->setIcon(pictures::icon(QStringLiteral("help")));
    w->setIconSize({16, 16});
    w->setFixedSize(20, 20);
    w->setAutoRaise(true);
    w->setToolTip(QStringLiteral("Ayuda"));
    w->setCursor(Qt::WhatsThisCursor);
    bind(c, w);
    return w;
}

QLabel* WidgetFactory::label(Control& c) {
    auto* w = new QLabel(c.text(), parent_);
    w->setTextFormat(Qt::PlainText);
    bind(c, w);
    return w;
}

ClickableLabel* WidgetFactory::link(Control& c) {
    auto* w = new ClickableLabel(parent_);
    w->setTextFormat(Qt::PlainText);
    w->setText(c.text());
    w->setProperty("role", QStringLiteral("link"));
    bind(c, w);
    return w;
}

QLabel* WidgetFactory::image(Control& c, QSize size, const QString& defaultPicture, bool clickable) {
    QLabel* w = clickable ? new ClickableLabel(parent_) : new QLabel(parent_);
    w->setFixedSize(size);
    w->setAlignment(Qt::AlignCenter);
    if (!defaultPicture.isEmpty()) {
        const QPixmap pixmap = pictures::pixmap(defaultPicture, size);
        // The default picture is stored on the widget under kDefaultPixmapProperty and is also
        // shown at once.
        w->setProperty(kDefaultPixmapProperty, pixmap);
        w->setPixmap(pixmap);
    }
    bind(c, w);
    return w;
}

QLabel* WidgetFactory::panel(Control& c) {
    auto* w = new QLabel(c.text(), parent_);
    w->setTextFormat(Qt::PlainText);
    w->setAlignment(Qt::AlignCenter);
    w->setWordWrap(true);
    bind(c, w);
    return w;
}

QGroupBox* WidgetFactory::group(Control& c) {
    auto* w = new QGroupBox(c.text(), parent_);
    bind(c, w);
    return w;
}

QProgressBar* WidgetFactory::gauge(Control& c) {
    auto* w = new QProgressBar(parent_);
    // With a range of 0 to 1 and a value of 0, the bar starts empty.
    w->setRange(0, 1);
    w->setValue(0);
    w->setAlignment(Qt::AlignCenter);
    w->setFixedHeight(18);
    bind(c, w);
    return w;
}

QPlainTextEdit* WidgetFactory::memo(Control& c) {
    auto* w = new QPlainTextEdit(parent_);
    // Lines are not wrapped; long lines scroll sideways.
    w->setLineWrapMode(QPlainTextEdit::NoWrap);
    bind(c, w);
    return w;
}

namespace {

// Shared table setup: no row numbers, 20-pixel rows, the last column stretched, single selection
// of whole rows, and alternating row colours.
QTableWidget* table(QWidget* parent, const QStringList& headers) {
    auto* w = new QTableWidget(0, int(headers.size()), parent);
    w->setHorizontalHeaderLabels(headers);
    w->verticalHeader()->setVisible(false);
    w->verticalHeader()->setDefaultSectionSize(20);
    w->horizontalHeader()->setStretchLastSection(true);
    w->horizontalHeader()->setHighlightSections(false);
    w->setSelectionBehavior(QAbstractItemView::SelectRows);
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    w->setAlternatingRowColors(true);
    return w;
}

} // namespace

QTableWidget* WidgetFactory::valueList(Control& c, const QStringList& headers) {
    QTableWidget* w = table(parent_, headers);
    // Selection is changed to single cells. Editing starts on a double click, on the edit key, or
    // on any typed key. The first column is 150 pixels wide.
    w->setSelectionBehavior(QAbstractItemView::SelectItems);
    w->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    w->horizontalHeader()->resizeSection(0, 150);
    bind(c, w);
    return w;
}

QTableWidget* WidgetFactory::grid(Control& c, const QStringList& headers) {
    QTableWidget* w = table(parent_, headers);
    // The grid keeps the whole-row selection and allows no editing.
    w->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bind(c, w);
    return w;
}

QDateEdit* WidgetFactory::date(Control& c) {
    auto* w = new QDateEdit(parent_);
    w->setCalendarPopup(true);
    // Dates are shown as day/month/year, for example 05/03/2024, with a calendar to pick from.
    w->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    bind(c, w);
    return w;
}

QTimeEdit* WidgetFactory::time(Control& c) {
    auto* w = new QTimeEdit(parent_);
    w->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    bind(c, w);
    return w;
}

QLabel* WidgetFactory::text(const QString& caption, const char* role) {
    // The caption's "\r" and "\r\n" line breaks become "\n". The "role" property is set only when
    // a role is given.
    auto* w = new QLabel(QtUi::plainLines(caption), parent_);
    w->setTextFormat(Qt::PlainText);
    if (role) w->setProperty("role", QString::fromLatin1(role));
    return w;
}

QLabel* WidgetFactory::banner(const QString& caption) {
    QLabel* w = text(caption, "banner");
    w->setWordWrap(true);
    return w;
}

QGroupBox* WidgetFactory::box(const QString& title) { return new QGroupBox(title, parent_); }

// The help button becomes the group's child. The keeper belongs to the group, so it needs no other
// owner.
void WidgetFactory::cornerHelp(QGroupBox* group, QToolButton* help) {
    help->setParent(group);
    new CornerKeeper(group, help);
}

} // namespace brivon
