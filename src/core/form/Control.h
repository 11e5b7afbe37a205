#pragma once
// One named control of the window as the logic sees it: the state the
// operations read and write (text, checked, down, enabled, visible, list
// items, lines, date-time, gauge position). The widgets mirror this state;
// the logic never needs a widget.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace brivon {

class Form;

enum class ControlKind {
    Edit,        // single-line edit box (text)
    Combo,       // editable drop-down list (text, items)
    CheckBox,    // caption, checked; changing it runs its click
    RadioButton, // caption, checked; checking it unchecks its group and runs its click
    ToolButton,  // two-state picture button: caption, down; setting down runs nothing
    Button,      // push button: caption
    Label,       // caption
    Page,        // page of the page control: caption, enabled, tab visible
    PageControl, // visible, active page
    Panel,       // caption, visible
    GroupBox,    // caption, enabled
    Image,       // picture file, visible
    DatePicker,  // date-time value, date shown
    TimePicker,  // date-time value, time shown
    Memo,        // lines
    ValueList,   // lines "key=value"
    Gauge,       // position, maximum
    Grid,        // enabled
};

class Control {
public:
    using Observer = std::function<void(Control&)>;

    Control(Form& form, ControlKind kind, QString name, QString caption, QString group = {});
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const QString& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    // Radio buttons of one group exclude each other.
    const QString& group() const { return group_; }

    // Text of an edit or combo box; caption of every other kind.
    const QString& text() const { return text_; }
    void setText(const QString& text);

    bool checked() const { return checked_; }
    // A check box runs its click when the value changes; a radio button runs
    // it when it becomes checked (after unchecking the rest of its group).
    void setChecked(bool checked);

    bool down() const { return down_; }
    void setDown(bool down);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool visible() const { return visible_; }
    void setVisible(bool visible);

    const QStringList& items() const { return items_; }
    void setItems(const QStringList& items);
    void addItem(const QString& item);

    const QStringList& lines() const { return lines_; }
    void setLines(const QStringList& lines);
    void addLine(const QString& line);

    const QDateTime& dateTime() const { return dateTime_; }
    void setDateTime(const QDateTime& value);

    int position() const { return position_; }
    void setPosition(int position);
    int maximum() const { return maximum_; }
    void setMaximum(int maximum);

    // A picture file shown by an image control; empty when none.
    const QString& picture() const { return picture_; }
    void setPicture(const QString& path);

    // Which of the printable properties this kind of control has.
    bool hasText() const;
    bool hasChecked() const;
    bool hasDown() const;

    // The widget bound to this control (at most one) hears every change.
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    void changed();

    Form& form_;
    ControlKind kind_;
    QString name_;
    QString group_;
    QString text_;
    bool checked_ = false;
    bool down_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    QStringList items_;
    QStringList lines_;
    QDateTime dateTime_;
    int position_ = 0;
    int maximum_ = 100;
    QString picture_;
    Observer observer_;
};

} // namespace brivon
