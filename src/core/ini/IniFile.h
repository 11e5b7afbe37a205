#pragma once
// A settings file in the Windows profile-file layout (Windows-1252 text).
// Reads come from the contents loaded by the constructor or left by the last
// write. A write* call re-reads the file, changes one key and replaces the
// file at once, so writers that each open their own IniFile do not undo each
// other; a save gathers several set* calls and writes the file once.
#include "ini/IniDocument.h"
#include "util/Errors.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace brivon {

class IniFile {
public:
    // Longest value a read returns, as the Windows service with its usual buffer.
    static constexpr qsizetype kMaxValueLength = 2047;

    // Loads the file now; a missing or unreadable file reads as empty.
    explicit IniFile(QString path);

    const QString& path() const { return path_; }
    // The system's reason why the file could not be read; empty when it was
    // read or does not exist.
    QString loadError() const { return loadFailure_ ? loadFailure_->reason() : QString(); }

    // Why the file could not hold the value as it stands (a read would give
    // something else back): a line break, a character outside Windows-1252,
    // blanks at either end, or more than kMaxValueLength characters.
    static std::optional<QString> unstorable(const QString& value);

    // Sections and keys match without regard to case; the first matching
    // section, and in it the first matching key, is the one used.
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A decimal integer, true when not 0; a missing key or a non-integer gives `def`.
    bool readBool(const QString& section, const QString& key, bool def) const;
    int readInt(const QString& section, const QString& key, int def) const;
    QDateTime readDateTime(const QString& section, const QString& key, const QDateTime& def) const;

    // Each write updates the file on disk before returning, creating the file,
    // the section and the key as needed; the file is kept at mode 0600.
    // Throws FileError naming the path and the system's reason.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeInt(const QString& section, const QString& key, int value);
    void writeDateTime(const QString& section, const QString& key, const QDateTime& value);

    // Change the loaded contents only; save() writes them to the file in one
    // go. Throws FileError, also when the file existed but could not be read
    // (its other lines would be lost).
    void setString(const QString& section, const QString& key, const QString& value);
    void setBool(const QString& section, const QString& key, bool value);
    void setDateTime(const QString& section, const QString& key, const QDateTime& value);
    void save();

    // "dd/MM/yyyy hh:mm:ss", local time.
    static QString formatDateTime(const QDateTime& value);
    // Day/month/year with a four-digit year, optionally followed by
    // hours:minutes[:seconds] with one- or two-digit fields.
    static std::optional<QDateTime> parseDateTime(const QString& text);

private:
    std::optional<QString> read(const QString& section, const QString& key) const;

    QString path_;
    std::optional<FileError> loadFailure_;
    IniDocument doc_;
};

} // namespace brivon
