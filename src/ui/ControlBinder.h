#pragma once
// Keeps each widget in step with the named control it shows: the model's
// changes repaint the widget, and the person's edits, clicks and focus
// changes reach the model, always through Form::runGuarded so that a failure
// ends in the standard error box.
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace brivon {

class Control;
class Form;

class ControlBinder : public QObject {
    Q_OBJECT
public:
    explicit ControlBinder(Form& form, QObject* parent = nullptr);
    ~ControlBinder() override;

    // Binds the widget to the control; the widget takes the control's name as object name.
    void bind(Control& control, QWidget* widget);
    QWidget* widget(const QString& name) const { return widgets_.value(name, nullptr); }
    // Repaints every bound widget from the model.
    void refreshAll();
    // Gives the keyboard focus to a control's widget.
    void focus(const QString& name);
    // Stops listening to both sides (before the widgets go away).
    void detach();

    // Pages are tabs of the page control: their owner paints them.
    std::function<void(Control&)> onPageChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(Control& control);
    void listen(Control& control, QWidget* widget);
    void clickedByUser(Control& control);

    Form& form_;
    QHash<QString, QWidget*> widgets_;
    QHash<QObject*, Control*> focusWatched_;
    bool detached_ = false;
};

} // namespace brivon
