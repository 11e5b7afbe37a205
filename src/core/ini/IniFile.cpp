/*
 * Keeps one settings file's parsed contents in an IniDocument and moves them between disk and
 * callers. The constructor loads the bytes once, and the read* methods answer from that copy. The
 * set* methods change only the copy, and save() writes the whole copy, refusing if the load had
 * failed. The write* methods instead re-read the file, change one key, replace the file, and then
 * adopt those new contents as the copy. Dates are stored as day/month/year text in local time.
 */
#include "ini/IniFile.h"

#include "ini/FileIo.h"
#include "util/Cp1252.h"
#include "util/Errors.h"

#include <QRegularExpression>

namespace brivon {

IniFile::IniFile(QString path) : path_(std::move(path)) {
    try {
        // When readFileIfExists gives no value, doc_ stays default-constructed and loadFailure_
        // stays empty, so a missing file does not count as a load failure.
        if (auto bytes = readFileIfExists(path_)) doc_ = IniDocument::fromBytes(*bytes);
    } catch (const FileError& e) {
        // An unreadable file reads as empty: every key takes its default.
        loadFailure_ = e;
    }
}

std::optional<QString> IniFile::unstorable(const QString& value) {
    if (value.contains(u'\r') || value.contains(u'\n')) return QStringLiteral("tiene saltos de línea");
    // A round trip through Windows-1252 changes any character the encoding cannot hold, so any
    // difference means the value would come back altered.
    if (decodeCp1252(encodeCp1252(value)) != value) return QStringLiteral("tiene caracteres que el fichero no admite");
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // An empty value passes this test, because it has no end characters to check.
    if (!value.isEmpty() && (blank(value.front()) || blank(value.back())))
        return QStringLiteral("empieza o termina con espacios");
    if (value.size() > kMaxValueLength) return QStringLiteral("tiene más de %1 caracteres").arg(kMaxValueLength);
    return std::nullopt;
}

void IniFile::setString(const QString& section, const QString& key, const QString& value) {
    doc_.setValue(section, key, value);
}

void IniFile::setBool(const QString& section, const QString& key, bool value) {
    setString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::setDateTime(const QString& section, const QString& key, const QDateTime& value) {
    setString(section, key, formatDateTime(value));
}

void IniFile::save() {
    // Writing doc_ after a failed load would replace the unread file with only the keys set since,
    // so the stored FileError is thrown again instead.
    if (loadFailure_) throw *loadFailure_;
    writeFileAtomically(path_, doc_.toBytes(), FileAccess::OwnerOnly);
}

std::optional<QString> IniFile::read(const QString& section, const QString& key) const {
    auto value = doc_.value(section, key);
    // A longer stored value comes back cut to its first kMaxValueLength characters.
    if (value && value->size() > kMaxValueLength) value->truncate(kMaxValueLength);
    return value;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    return read(section, key).value_or(def);
}

int IniFile::readInt(const QString& section, const QString& key, int def) const {
    const auto value = read(section, key);
    if (!value) return def;
    bool ok = false;
    // Base 10 only, so a value such as "12abc", "0x10" or an empty value fails and gives def.
    const int number = value->toInt(&ok, 10);
    return ok ? number : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    const auto value = read(section, key);
    if (!value) return def;
    bool ok = false;
    const int number = value->toInt(&ok, 10);
    return ok ? number != 0 : def;
}

QDateTime IniFile::readDateTime(const QString& section, const QString& key, const QDateTime& def) const {
    const auto value = read(section, key);
    if (!value) return def;
    return parseDateTime(*value).value_or(def);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // Start from what is on disk now: another writer may have changed the file.
    const auto bytes = readFileIfExists(path_);
    IniDocument doc = bytes ? IniDocument::fromBytes(*bytes) : IniDocument();
    doc.setValue(section, key, value);
    writeFileAtomically(path_, doc.toBytes(), FileAccess::OwnerOnly);
    // doc_ is replaced only after the write succeeded, so a throwing write leaves the loaded copy
    // as it was. Any set* changes not yet saved are dropped at this point, because the copy now
    // comes from disk.
    doc_ = std::move(doc);
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeInt(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeDateTime(const QString& section, const QString& key, const QDateTime& value) {
    writeString(section, key, formatDateTime(value));
}

QString IniFile::formatDateTime(const QDateTime& value) {
    // The value is converted to local time first. %04d pads the year, so year 987 prints as 0987.
    const QDateTime local = value.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%02d/%02d/%04d %02d:%02d:%02d", d.day(), d.month(), d.year(), t.hour(), t.minute(),
                             t.second());
}

std::optional<QDateTime> IniFile::parseDateTime(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // Time groups that did not match capture as empty strings, and their toInt() is 0. A date
    // alone therefore parses as 00:00:00, and hours:minutes without seconds gets 0 seconds.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // Fields that match the pattern can still be out of range, such as day 31 of month 2 or hour
    // 25. These give an invalid QDate or QTime and yield no value.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    const QDateTime result(date, time);
    if (!result.isValid()) return std::nullopt;
    return result;
}

} // namespace brivon
