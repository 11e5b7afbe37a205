#pragma once
// The Ui of an unattended run: every message box becomes one line on
// standard output, questions and dialogs are answered from the command line.
#include "form/Ports.h"

#include <QTextStream>

namespace brivon {

class HeadlessUi final : public Ui {
public:
    HeadlessUi(bool answerYes, std::optional<QString> file);

    MsgResult show(const Message& message) override;
    std::optional<QString> openFile(const FileDialog& dialog) override;
    std::optional<QString> saveFile(const FileDialog& dialog) override;
    std::optional<QString> openPicture(const QString& startFolder) override;
    bool isLoadablePicture(const QString& path) override;
    void processEvents() override;
    bool openTextViewer(const QString& path, const QString& workingFolder) override;
    void showHelp(const QString& text) override;
    // The counts per table on one line, and the whole list as the CSV at csvPath.
    void showPreview(const VistaPrevia& vista, const QString& csvPath) override;
    QString askPassword() override;
    // The answer to the configuration password question.
    void setPassword(const QString& password) { password_ = password; }
    bool attended() const override { return false; }

    // Whether an error box has been shown.
    bool errorShown() const { return errorShown_; }
    // Text with carriage returns and line feeds written as \r and \n.
    static QString oneLine(const QString& text);

private:
    bool answerYes_;
    std::optional<QString> file_;
    bool errorShown_ = false;
    QString password_;
    QTextStream out_;
};

} // namespace brivon
