/*
 * Implements the test Ui: each call records what the program showed or asked in a public list,
 * then takes its answer from the matching queue the test filled, or falls back to a fixed default
 * once that queue is empty.
 */
#include "support/ScriptedUi.h"

#include <QImageReader>

namespace brivon::test {

MsgResult ScriptedUi::show(const Message& message) {
    messages.append(message);
    // An Ok-only box asks nothing, so it takes no queued answer and the queue stays lined up with
    // the real questions.
    if (message.buttons == MsgButtons::Ok) return MsgResult::Ok;
    if (!answers.empty()) {
        const MsgResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    if (message.buttons == MsgButtons::YesNoDefaultNo) return MsgResult::No;
    if (message.buttons == MsgButtons::OkCancelDefaultCancel) return MsgResult::Cancel;
    // Any other button set with no queued answer: YesNo gives Yes, everything else Ok.
    return message.buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
}

std::optional<QString> ScriptedUi::nextFile() {
    if (files.empty()) return std::nullopt;
    QString path = files.front();
    files.pop_front();
    return path;
}

std::optional<QString> ScriptedUi::openFile(const FileDialog& dialog) {
    dialogs.append(dialog);
    return nextFile();
}

std::optional<QString> ScriptedUi::saveFile(const FileDialog& dialog) {
    dialogs.append(dialog);
    return nextFile();
}

std::optional<QString> ScriptedUi::openPicture(const QString& startFolder) {
    // Recorded in the same dialogs list as open and save, and answered from the same files queue,
    // so a test queues paths in the order all three dialogs are called.
    dialogs.append({QString(), startFolder, false});
    return nextFile();
}

bool ScriptedUi::isLoadablePicture(const QString& path) {
    QImageReader reader(path);
    return reader.canRead();
}

bool ScriptedUi::openTextViewer(const QString& path, const QString&) {
    viewerOpened.append(path);
    return true;
}

int ScriptedUi::pickProvince(const QStringList& zoneNames) {
    provinceLists.append(zoneNames);
    // -1 when no row is queued.
    if (provinces.empty()) return -1;
    const int row = provinces.front();
    provinces.pop_front();
    return row;
}

QStringList ScriptedUi::texts() const {
    QStringList all;
    for (const Message& m : messages) all.append(m.text);
    return all;
}

} // namespace brivon::test
