#pragma once
// The two ports through which the program meets the person and the time:
// message boxes and dialogs (Ui) and the local clock (Clock). The window,
// the headless mode and the tests each give their own implementation.
#include "form/PreviewList.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace brivon {

enum class MsgIcon { None, Information, Warning, Error, Question };
// YesNoDefaultNo: a question whose safe answer is "No" (Enter and an
// unanswered question give it); OkCancelDefaultCancel likewise for
// "Cancelar", the default of every confirmation of a deletion.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoDefaultNo, OkCancelDefaultCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct Message {
    QString caption;
    QString text; // "\r" separates lines, as the users' messages are written
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

struct FileDialog {
    QString filter;    // "Description|*.a;*.b"
    QString startPath; // folder or file the dialog starts at
    bool confirmOverwrite = false;
};

class Ui {
public:
    virtual ~Ui() = default;
    virtual MsgResult show(const Message& message) = 0;
    virtual std::optional<QString> openFile(const FileDialog& dialog) = 0;
    virtual std::optional<QString> saveFile(const FileDialog& dialog) = 0;
    virtual std::optional<QString> openPicture(const QString& startFolder) = 0;
    // Whether the file holds a picture the program can show (JPEG, GIF, BMP, PNG, icons).
    virtual bool isLoadablePicture(const QString& path) = 0;
    // Lets the window repaint and answer while a long operation works.
    virtual void processEvents() = 0;
    // Opens a text file in the desktop's plain-text viewer; false when that failed.
    virtual bool openTextViewer(const QString& path, const QString& workingFolder) = 0;
    // The help dialog with a group's or page's text ("\r" breaks lines).
    virtual void showHelp(const QString& text) { (void)text; }
    // The configuration password dialog: whatever its box holds when it closes.
    virtual QString askPassword() { return {}; }
    // The province dialog: the shop's zone names in a list; the index of the
    // row the person chose, or -1 when the dialog was closed without a choice.
    virtual int pickProvince(const QStringList& zoneNames) {
        (void)zoneNames;
        return -1;
    }
    // The list of what a run would change. The window shows it in a dialog
    // whose "Guardar" writes the CSV (starting at `csvPath`); the headless mode
    // prints the counts per table and writes the CSV to `csvPath`.
    virtual void showPreview(const VistaPrevia& vista, const QString& csvPath) {
        (void)vista;
        (void)csvPath;
    }
    // False when nobody sits at the screen: questions whose yes would lower
    // the protection (trusting a server's certificate) are then answered no.
    virtual bool attended() const { return true; }
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace brivon
