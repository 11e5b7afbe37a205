/*
 * Implements the Ui port with Qt widgets: message boxes, file and picture choosers, an external
 * text viewer, and the help, preview, password and province dialogs. Every box and dialog is modal
 * to parent_. parent_ is a QPointer, so it reads as null once that window is destroyed, and the
 * dialogs then open as top-level windows. Paths that come back from Qt are returned with native
 * separators, and std::nullopt is returned when the person cancels.
 */
#include "QtUi.h"

#include "Pictures.h"

#include "HelpDialog.h"
#include "PreviewDialog.h"

#include "ProvinceDialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace brivon {

namespace {

// MsgIcon::None, and any value outside the cases, ends as NoIcon.
QMessageBox::Icon boxIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// "\r\n" has to be replaced first: done the other way round, "a\r\nb" would become "a\n\nb"
// instead of "a\nb".
QString QtUi::plainLines(const QString& text) {
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QString QtUi::qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' '))));
    }
    return filters.join(QLatin1String(";;"));
}

MsgResult QtUi::show(const Message& message) {
    QMessageBox box(boxIcon(message.icon), message.caption, plainLines(message.text), QMessageBox::NoButton,
                    parent_.data());
    // The text is shown as plain text, so angle brackets in it are never read as markup.
    box.setTextFormat(Qt::PlainText);
    switch (message.buttons) {
    case MsgButtons::Ok:
        box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
        box.exec();
        // With a single button, the answer is always Ok.
        return MsgResult::Ok;
    case MsgButtons::OkCancel:
    case MsgButtons::OkCancelDefaultCancel: {
        QPushButton* ok = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
        // OkCancel starts on "Aceptar" and OkCancelDefaultCancel on "Cancelar". Escape always
        // means "Cancelar".
        box.setDefaultButton(message.buttons == MsgButtons::OkCancel ? ok : cancel);
        box.exec();
        // Any way of closing other than "Aceptar" counts as Cancel.
        return box.clickedButton() == ok ? MsgResult::Ok : MsgResult::Cancel;
    }
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo: {
        QPushButton* yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        box.setEscapeButton(no);
        box.setDefaultButton(message.buttons == MsgButtons::YesNo ? yes : no);
        box.exec();
        return box.clickedButton() == yes ? MsgResult::Yes : MsgResult::No;
    }
    }
    // This line is reached only for a buttons value that none of the cases above covers.
    return MsgResult::Ok;
}

std::optional<QString> QtUi::openFile(const FileDialog& dialog) {
    const QString chosen = QFileDialog::getOpenFileName(parent_.data(), QStringLiteral("Abrir"), dialog.startPath,
                                                        qtFilter(dialog.filter));
    // An empty name means the chooser was cancelled.
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(chosen);
}

std::optional<QString> QtUi::saveFile(const FileDialog& dialog) {
    QFileDialog::Options options;
    // Qt asks before overwriting unless the caller turned confirmOverwrite off.
    if (!dialog.confirmOverwrite) options |= QFileDialog::DontConfirmOverwrite;
    const QString chosen = QFileDialog::getSaveFileName(parent_.data(), QStringLiteral("Guardar como"),
                                                        dialog.startPath, qtFilter(dialog.filter), nullptr, options);
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(chosen);
}

std::optional<QString> QtUi::openPicture(const QString& startFolder) {
    const QString chosen =
        QFileDialog::getOpenFileName(parent_.data(), QStringLiteral("Abrir imagen"), startFolder,
                                     qtFilter(QStringLiteral("Imágenes|*.jpg;*.jpeg;*.gif;*.bmp;*.png;*.ico")));
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(chosen);
}

bool QtUi::isLoadablePicture(const QString& path) { return pictures::isTakenPicture(path); }

// Repaints and timer ticks only: the person's clicks wait until the
// operation under way has ended, so that no second one starts inside it.
void QtUi::processEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

int QtUi::pickProvince(const QStringList& zoneNames) { return runProvinceDialog(parent_, zoneNames); }

bool QtUi::openTextViewer(const QString& path, const QString& workingFolder) {
    // A relative path is resolved against workingFolder; an absolute path is kept as it is.
    const QString file = QDir(workingFolder).absoluteFilePath(path);
    // Started directly, never through a shell: the path is passed as one argument.
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {file}, workingFolder)) return true;
    // Qt's desktop services are the second try, used when xdg-open could not be started.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void QtUi::showHelp(const QString& text) {
    HelpDialog dialog(text, parent_.data());
    dialog.exec();
}

void QtUi::showPreview(const VistaPrevia& vista, const QString& csvPath) {
    PreviewDialog dialog(vista, csvPath, parent_.data());
    dialog.exec();
}

QString QtUi::askPassword() {
    PasswordDialog dialog(parent_.data());
    dialog.exec();
    // The typed text is returned however the dialog was closed.
    return dialog.typed();
}

} // namespace brivon
