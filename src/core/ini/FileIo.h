#pragma once
// Whole-file reads and writes for the configuration files.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace brivon {

enum class FileAccess {
    OwnerOnly, // 0600: the file holds passwords in plain text
    Shared,    // 0666 less the process umask
};

// The file's bytes, or nothing when the file does not exist. Throws FileError
// (path and system reason) when it exists but cannot be read, or is not a
// regular file (a FIFO or a device would block or never end).
std::optional<QByteArray> readFileIfExists(const QString& path);

// Replaces the file's contents with `bytes`. A symbolic link is followed and
// its target written. The new contents go to a hidden temporary file beside
// the target, flushed to disk and renamed over it, so that a failure leaves
// the old file whole; the temporary file takes the target's owner and group
// first. When the owner cannot be kept (the writer is neither the owner nor
// root) the file is rewritten in place instead. A new file gets the given
// access; an existing one keeps its own mode, made owner-only for OwnerOnly.
// Throws FileError (path and system reason).
void writeFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access);

// The same for contents too large to hold whole: `produce` hands them piece
// by piece to the sink it is given.
using FileSink = std::function<void(QByteArrayView)>;
using FileProducer = std::function<void(const FileSink&)>;
void writeFileAtomically(const QString& path, const FileProducer& produce, FileAccess access);

// Writes several files as one set: every one in full under its temporary
// name first, and only then each renamed over its file, so that a failure
// while writing (a full disk) leaves every file of the set as it was. Throws
// FileError naming the file that failed.
void writeFilesTogether(const QList<std::pair<QString, QByteArray>>& files, FileAccess access);

// Removes the hidden temporary files that a save killed midway left beside
// `path` (or beside the target of the link `path`).
void removeStaleTemporaries(const QString& path);

// The system's reason for an errno value, in Spanish where known.
QString systemReason(int err);

} // namespace brivon
