#pragma once
// A Ui for tests: records every message box with its exact texts and answers
// questions and dialogs from queues set up by the test.
#include "form/Ports.h"

#include <QList>
#include <deque>

namespace brivon::test {

class ScriptedUi final : public Ui {
public:
    MsgResult show(const Message& message) override;
    std::optional<QString> openFile(const FileDialog& dialog) override;
    std::optional<QString> saveFile(const FileDialog& dialog) override;
    std::optional<QString> openPicture(const QString& startFolder) override;
    bool isLoadablePicture(const QString& path) override;
    void processEvents() override {}
    bool openTextViewer(const QString& path, const QString& workingFolder) override;
    int pickProvince(const QStringList& zoneNames) override;
    bool attended() const override { return !unattended; }
    bool unattended = false; // plays the headless mode

    // Answers for questions, in order; an unanswered question gets the affirmative button,
    // or "No"/"Cancelar" where that is the question's default.
    std::deque<MsgResult> answers;
    // Paths returned by the open, save and picture dialogs, in order; none means cancel.
    std::deque<QString> files;

    // Rows chosen in the province dialog, in order; none means closed without a choice.
    std::deque<int> provinces;
    QList<QStringList> provinceLists;

    void showHelp(const QString& text) override { helps << text; }
    // The preview lists shown, with the CSV path each offered.
    void showPreview(const VistaPrevia& vista, const QString& csvPath) override {
        previews << vista;
        previewPaths << csvPath;
    }
    QList<VistaPrevia> previews;
    QStringList previewPaths;
    // Answers of the password dialog, in order; none is an empty answer.
    QString askPassword() override {
        ++passwordAsked;
        if (passwords.empty()) return {};
        const QString answer = passwords.front();
        passwords.pop_front();
        return answer;
    }
    std::deque<QString> passwords;
    int passwordAsked = 0;
    QStringList helps;

    QList<Message> messages;
    QList<FileDialog> dialogs;
    QStringList viewerOpened;

    QStringList texts() const;
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() {
        messages.clear();
        dialogs.clear();
    }

private:
    std::optional<QString> nextFile();
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now) : now_(std::move(now)) {}
    QDateTime now() const override { return now_; }
    void set(const QDateTime& now) { now_ = now; }

private:
    QDateTime now_;
};

} // namespace brivon::test
