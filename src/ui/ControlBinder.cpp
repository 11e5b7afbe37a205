#include "ControlBinder.h"

#include "ClickableLabel.h"
#include "ControlView.h"
#include "form/Form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>

namespace brivon {

ControlBinder::ControlBinder(Form& form, QObject* parent) : QObject(parent), form_(form) {}

ControlBinder::~ControlBinder() { detach(); }

void ControlBinder::detach() {
    if (detached_) return;
    detached_ = true;
    for (const QString& name : widgets_.keys())
        if (Control* c = form_.control(name)) c->setObserver(nullptr);
    focusWatched_.clear(); // the filters stay installed and pass every event on
}

void ControlBinder::bind(Control& control, QWidget* widget) {
    widget->setObjectName(control.name());
    widgets_.insert(control.name(), widget);
    control.setObserver([this](Control& changed) { refresh(changed); });
    listen(control, widget);
}

void ControlBinder::refreshAll() {
    for (Control* c : form_.controls())
        if (widgets_.contains(c->name())) refresh(*c);
}

void ControlBinder::refresh(Control& control) {
    if (detached_) return;
    if (control.kind() == ControlKind::Page && onPageChanged) onPageChanged(control);
    if (QWidget* w = widget(control.name())) showControlState(control, w);
}

void ControlBinder::focus(const QString& name) {
    if (QWidget* target = widget(name)) target->setFocus(Qt::OtherFocusReason);
}

// The model owns check states: the widget's own toggle is replaced by the
// model's, which toggles once and runs the control's operation.
void ControlBinder::clickedByUser(Control& control) {
    if (detached_) return;
    form_.userClick(control.name());
    refresh(control);
}

void ControlBinder::listen(Control& control, QWidget* widget) {
    Control* c = &control;
    const auto guarded = [this](const std::function<void()>& operation) {
        if (!detached_) form_.runGuarded(operation);
    };

    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        connect(button, &QAbstractButton::clicked, this, [this, c] { clickedByUser(*c); });
        return;
    }
    if (auto* label = qobject_cast<ClickableLabel*>(widget)) {
        connect(label, &ClickableLabel::clicked, this, [this, c] { clickedByUser(*c); });
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        connect(edit, &QLineEdit::textEdited, this,
                [c, guarded](const QString& text) { guarded([&] { c->setText(text); }); });
        edit->installEventFilter(this);
        focusWatched_.insert(edit, c);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                [c, guarded](const QString& text) { guarded([&] { c->setText(text); }); });
        // Picking from the list counts as a click on the selector.
        connect(combo, &QComboBox::activated, this, [this, c, combo, guarded](int index) {
            const QString text = combo->itemText(index);
            guarded([&] {
                c->setText(text);
                form_.click(c->name());
            });
            refresh(*c);
        });
        combo->installEventFilter(this);
        focusWatched_.insert(combo, c);
        return;
    }
    if (auto* picker = qobject_cast<QDateTimeEdit*>(widget)) {
        const bool timeOnly = control.kind() == ControlKind::TimePicker;
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, [c, timeOnly, guarded](const QDateTime& shown) {
            // A date picker changes the date and keeps the time, a time picker the reverse.
            const QDateTime old = c->dateTime().isValid() ? c->dateTime() : shown;
            const QDateTime value =
                timeOnly ? QDateTime(old.date(), shown.time()) : QDateTime(shown.date(), old.time());
            guarded([&] { c->setDateTime(value); });
        });
        return;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        connect(memo, &QPlainTextEdit::textChanged, this,
                [c, memo, guarded] { guarded([&] { c->setLines(memoLines(memo->toPlainText())); }); });
        return;
    }
    if (auto* table = qobject_cast<QTableWidget*>(widget)) {
        if (control.kind() == ControlKind::ValueList) {
            connect(table, &QTableWidget::itemChanged, this,
                    [c, table, guarded] { guarded([&] { c->setLines(valueListLines(table)); }); });
        } else {
            connect(table, &QTableWidget::currentCellChanged, this, [this, c, guarded](int row) {
                if (row < 0 || row == c->position()) return;
                guarded([&] {
                    c->setPosition(row);
                    form_.click(c->name());
                });
            });
        }
    }
}

// Entering and leaving a box by the person's own moves fire Enter and Exit;
// focus that comes and goes with other windows (message boxes, pop-ups) does not.
bool ControlBinder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return QObject::eventFilter(watched, event);
    Control* c = focusWatched_.value(watched, nullptr);
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (!c || detached_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return QObject::eventFilter(watched, event);
    // Run after the focus change has finished, in the order the events came,
    // so that an operation may show a box or move the focus itself.
    const ControlEvent which = event->type() == QEvent::FocusIn ? ControlEvent::Enter : ControlEvent::Exit;
    const QString name = c->name();
    QTimer::singleShot(0, this, [this, name, which] {
        if (!detached_) form_.runGuarded([&] { form_.fire(name, which); });
    });
    return QObject::eventFilter(watched, event);
}

} // namespace brivon
