/*
 * Builds two small fixed-size dialogs laid out by absolute geometry and centred on the primary
 * screen. The help dialog measures how tall its wrapped text gets at a fixed width, and places the
 * button and sizes itself from that height. The password dialog is closed by its button or by
 * Enter in the box, and its text is then read back with typed().
 */
#include "HelpDialog.h"

#include "QtUi.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace brivon {

namespace {

constexpr int kHelpWidth = 515;
constexpr int kTextWidth = 425;

// With no primary screen the dialog keeps whatever position Qt gives it. Each caller runs this
// after setFixedSize, so rect() already has the final size.
void centreOnDesktop(QWidget* dialog) {
    if (const QScreen* desktop = QApplication::primaryScreen())
        dialog->move(desktop->availableGeometry().center() - dialog->rect().center());
}

} // namespace

HelpDialog::HelpDialog(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmAyuda"));
    setWindowTitle(QStringLiteral("Ayuda"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setGeometry(16, 16, 32, 32);

    auto* label = new QLabel(QtUi::plainLines(text), this);
    label->setObjectName(QStringLiteral("lbltexto"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFixedWidth(kTextWidth);
    // The wrapped text's height at the fixed width drives the rest of the layout: for a text 60 px
    // tall the button sits at y = 110 and the dialog is 515 by 190.
    const int textHeight = label->heightForWidth(kTextWidth);
    label->setGeometry(64, 16, kTextWidth, textHeight);

    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    // (515 - 90) / 2 = 212, which centres the 90 px button across the dialog.
    ok->setGeometry((kHelpWidth - 90) / 2, textHeight + 50, 90, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The extra 130 is the 16 px above the text, the 34 px gap, the 26 px button and 54 px below
    // it.
    setFixedSize(kHelpWidth, textHeight + 130);
    centreOnDesktop(this);
}

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPass"));
    setWindowTitle(QStringLiteral("Control de accesos"));
    auto* label = new QLabel(QStringLiteral("Introduzca la contraseña"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(16, 12, 248, 18);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Edit1"));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setGeometry(16, 34, 248, 22);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true); // Enter in the box presses "Ok"
    ok->setGeometry(100, 66, 80, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Both the button and Enter lead to accept(), so the caller cannot tell which one closed the
    // dialog.
    connect(edit_, &QLineEdit::returnPressed, this, &QDialog::accept);
    setFixedSize(280, 100);
    centreOnDesktop(this);
    edit_->setFocus();
}

QString PasswordDialog::typed() const { return edit_->text(); }

} // namespace brivon
