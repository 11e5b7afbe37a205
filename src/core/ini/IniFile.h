#pragma once
// A settings file in the Windows profile-file layout (Windows-1252 text).
// Reads come from the contents loaded by the constructor or left by the last
// write; every write re-reads the file, changes one key and replaces the file
// at once, so writers that each open their own IniFile do not undo each other.
#include "ini/IniDocument.h"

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

    // "dd/MM/yyyy hh:mm:ss", local time.
    static QString formatDateTime(const QDateTime& value);
    // Day/month/year with a four-digit year, optionally followed by
    // hours:minutes[:seconds] with one- or two-digit fields.
    static std::optional<QDateTime> parseDateTime(const QString& text);

private:
    std::optional<QString> read(const QString& section, const QString& key) const;

    QString path_;
    IniDocument doc_;
};

} // namespace brivon
