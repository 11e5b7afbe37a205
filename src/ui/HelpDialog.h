#pragma once
// "Ayuda": the information icon, the wrapped help text and "Aceptar"; the
// dialog grows with the text.
#include <QDialog>

class QLineEdit;

namespace brivon {

class HelpDialog : public QDialog {
    Q_OBJECT
public:
    explicit HelpDialog(const QString& text, QWidget* parent = nullptr);
};

// "Control de accesos": the masked password box and "Ok" (Enter presses it).
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget* parent = nullptr);
    // Whatever the box holds, however the dialog was closed.
    QString typed() const;

private:
    QLineEdit* edit_;
};

} // namespace brivon
