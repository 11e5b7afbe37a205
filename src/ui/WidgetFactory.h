#pragma once
// Creates the widget of each named control inside one parent (a page, the
// navigation column, the top strip) and binds it; also the plain widgets
// that have no control behind them (captions, banners, frames).
#include <QSize>
#include <QString>
#include <QStringList>

class QComboBox;
class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimeEdit;
class QToolButton;
class QWidget;

namespace brivon {

class ClickableLabel;
class Control;
class ControlBinder;
class Form;

class WidgetFactory {
public:
    WidgetFactory(Form& form, ControlBinder& binder, QWidget* parent) : form_(form), binder_(binder), parent_(parent) {}

    Form& form() const { return form_; }
    QWidget* parent() const { return parent_; }
    // A factory for the children of another parent.
    WidgetFactory within(QWidget* parent) const { return WidgetFactory(form_, binder_, parent); }

    // A password box (Form::isSecret) shows its text masked.
    QLineEdit* edit(Control& c);
    QComboBox* combo(Control& c);
    QCheckBox* check(Control& c);
    QRadioButton* radio(Control& c);
    QPushButton* button(Control& c, const QString& picture = {});
    // A flat button showing a picture, with its caption beside or under it.
    QToolButton* pictureButton(Control& c, const QString& picture, bool textUnder = false);
    // A two-state process button: a 32 x 32 glyph, coloured while down.
    QToolButton* process(Control& c, const QString& picture, bool showCaption = false);
    // A small "?" button.
    QToolButton* help(Control& c);
    QLabel* label(Control& c);
    // A caption that acts as a button, drawn as a link.
    ClickableLabel* link(Control& c);
    QLabel* image(Control& c, QSize size, const QString& defaultPicture = {}, bool clickable = false);
    // A framed caption lying over the content (cover panels, the logo place).
    QLabel* panel(Control& c);
    QGroupBox* group(Control& c);
    QProgressBar* gauge(Control& c);
    QPlainTextEdit* memo(Control& c);
    QTableWidget* valueList(Control& c, const QStringList& headers);
    QTableWidget* grid(Control& c, const QStringList& headers);
    QDateEdit* date(Control& c);
    QTimeEdit* time(Control& c);

    // Widgets without a control.
    QLabel* text(const QString& caption, const char* role = nullptr);
    QLabel* banner(const QString& text);
    QGroupBox* box(const QString& title);
    // Puts a help button on the top right corner of a group's frame.
    static void cornerHelp(QGroupBox* group, QToolButton* help);

    // Binds a widget made elsewhere (pages, the page control, frames).
    void bind(Control& c, QWidget* widget);

private:
    Form& form_;
    ControlBinder& binder_;
    QWidget* parent_;
};

} // namespace brivon
