/*
 * Stands in for the windowed dialogs when there is no screen. Each message, help text and preview
 * becomes one line on standard output, and questions get the fixed answer from the command line.
 * Each file and picture dialog returns the same given path. An error icon is remembered so the
 * exit status can report it.
 */
#include "HeadlessUi.h"

#include "Pictures.h"

#include "util/Errors.h"

#include <QCoreApplication>

namespace brivon {

HeadlessUi::HeadlessUi(bool answerYes, std::optional<QString> file)
    : answerYes_(answerYes), file_(std::move(file)), out_(stdout) {}

// Line breaks are written as the two-character escapes \r and \n, so "a\r\nb" prints on one line
// as a\r\nb.
QString HeadlessUi::oneLine(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return line;
}

MsgResult HeadlessUi::show(const Message& message) {
    if (message.icon == MsgIcon::Error) errorShown_ = true;
    out_ << '[' << message.caption << "] " << oneLine(message.text) << Qt::endl;
    switch (message.buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::OkCancel:
    case MsgButtons::OkCancelDefaultCancel:
        // Both OK/Cancel forms ignore which button is the default and answer from answerYes_
        // alone.
        return answerYes_ ? MsgResult::Ok : MsgResult::Cancel;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo:
        return answerYes_ ? MsgResult::Yes : MsgResult::No;
    }
    // Any buttons value not named above answers Ok.
    return MsgResult::Ok;
}

std::optional<QString> HeadlessUi::openFile(const FileDialog&) { return file_; }
std::optional<QString> HeadlessUi::saveFile(const FileDialog&) { return file_; }
std::optional<QString> HeadlessUi::openPicture(const QString&) { return file_; }

bool HeadlessUi::isLoadablePicture(const QString& path) { return pictures::isTakenPicture(path); }

void HeadlessUi::processEvents() { QCoreApplication::processEvents(); }

// No desktop to show a text file on.
bool HeadlessUi::openTextViewer(const QString&, const QString&) { return false; }

void HeadlessUi::showHelp(const QString& text) { out_ << "[Ayuda] " << oneLine(text) << Qt::endl; }

void HeadlessUi::showPreview(const VistaPrevia& vista, const QString& csvPath) {
    // The counts are joined with \r and then escaped, so they all land on one line.
    out_ << '[' << vista.titulo << "] " << oneLine(vista.recuento().join(QLatin1Char('\r'))) << Qt::endl;
    try {
        guardarVistaPreviaCsv(vista, csvPath);
        out_ << '[' << vista.titulo << "] " << oneLine(QStringLiteral("Lista guardada en ") + csvPath) << Qt::endl;
    } catch (const Error& e) {
        // A save failure goes through show with the error icon, which sets errorShown_ and so
        // makes the exit status 1.
        show({vista.titulo, QStringLiteral("No se ha podido guardar la lista:\r") + e.message(), MsgIcon::Error,
              MsgButtons::Ok});
    }
}

QString HeadlessUi::askPassword() {
    out_ << "[Control de accesos] Introduzca la contraseña" << Qt::endl;
    // Prints the prompt but reads no input, answering with the stored password_.
    return password_;
}

} // namespace brivon
