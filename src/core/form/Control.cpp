/*
 * Keeps a control's state and reports each real change to its bound widget and then to the form,
 * which also runs the clicks and Change events that some setters raise. The constructor registers
 * the control with the form, so the form's registration members must already exist when any
 * control is built.
 */
#include "form/Control.h"

#include "form/Form.h"

namespace brivon {

Control::Control(Form& form, ControlKind kind, QString name, QString caption, QString group)
    : form_(form), kind_(kind), name_(std::move(name)), group_(std::move(group)), text_(std::move(caption)) {
    form_.registerControl(this);
}

// The observer hears the change before the form's onControlChanged hook runs.
void Control::changed() {
    if (observer_) observer_(*this);
    form_.controlChanged(*this);
}

// Equal text returns early, so neither the change nor the Change event fires. Only edit and combo
// boxes raise Change, and only after the observers have heard the new text.
void Control::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    changed();
    if (kind_ == ControlKind::Edit || kind_ == ControlKind::Combo) form_.fire(name_, ControlEvent::Change);
}

// For a radio button, the rest of the group is unchecked before this control's change is reported,
// and the click runs only on becoming checked; unchecking runs nothing. A check box runs its click
// on either transition.
void Control::setChecked(bool checked) {
    if (kind_ == ControlKind::RadioButton) {
        if (checked == checked_) return;
        checked_ = checked;
        if (checked) form_.uncheckGroup(*this);
        changed();
        if (checked) form_.controlClickedByValue(*this);
        return;
    }
    if (checked == checked_) return;
    checked_ = checked;
    changed();
    if (kind_ == ControlKind::CheckBox) form_.controlClickedByValue(*this);
}

void Control::setDown(bool down) {
    if (down_ == down) return;
    down_ = down;
    changed();
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    changed();
}

void Control::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    changed();
}

// Lists, lines and the picture report a change even when the new value equals the old one, unlike
// the other setters.
void Control::setItems(const QStringList& items) {
    items_ = items;
    changed();
}

void Control::addItem(const QString& item) {
    items_.append(item);
    changed();
}

void Control::setLines(const QStringList& lines) {
    lines_ = lines;
    changed();
}

void Control::addLine(const QString& line) {
    lines_.append(line);
    changed();
}

void Control::setDateTime(const QDateTime& value) {
    if (dateTime_ == value) return;
    dateTime_ = value;
    changed();
}

void Control::setPosition(int position) {
    if (position_ == position) return;
    position_ = position;
    changed();
}

void Control::setMaximum(int maximum) {
    if (maximum_ == maximum) return;
    maximum_ = maximum;
    changed();
}

void Control::setPicture(const QString& path) {
    picture_ = path;
    changed();
}

// Images, pickers, memos, value lists, gauges, grids and the page control have no text.
bool Control::hasText() const {
    switch (kind_) {
    case ControlKind::Edit:
    case ControlKind::Combo:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::ToolButton:
    case ControlKind::Button:
    case ControlKind::Label:
    case ControlKind::Page:
    case ControlKind::Panel:
    case ControlKind::GroupBox:
        return true;
    default:
        return false;
    }
}

bool Control::hasChecked() const { return kind_ == ControlKind::CheckBox || kind_ == ControlKind::RadioButton; }

bool Control::hasDown() const { return kind_ == ControlKind::ToolButton; }

} // namespace brivon
