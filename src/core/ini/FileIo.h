#pragma once
// Whole-file reads and replace-by-rename writes for the configuration files.
#include <QByteArray>
#include <QString>

#include <optional>

namespace brivon {

enum class FileAccess {
    OwnerOnly, // 0600: the file holds passwords in plain text
    Shared,    // 0666 less the process umask
};

// The file's bytes, or nothing when the file does not exist.
// Throws FileError (path and system reason) when it exists but cannot be read.
std::optional<QByteArray> readFileIfExists(const QString& path);

// Replaces the file with `bytes`: writes a temporary file in the same folder,
// flushes it to disk and renames it over the target, so that a failure leaves
// the old file whole. An existing file that may not be written is not replaced.
// Throws FileError (path and system reason).
void writeFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access);

} // namespace brivon
