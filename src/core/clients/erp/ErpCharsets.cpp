/*
 * Chooses the character set of the ERP connection from the sets of the columns it reads, and says
 * whether a set can hold a given code point. Every set name goes through normalised before any
 * comparison, so case and blanks do not matter and an empty name is NONE. Windows-1252, Latin-1,
 * ASCII and the Unicode sets are answered from the code point alone. Any other set is asked of
 * iconv, and the answers are cached per set and character in one table behind one mutex.
 */
#include "ErpCharsets.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <iconv.h>

#include <array>

namespace brivon::erp {

namespace {

// The sets whose bytes the program turns into characters one byte at a time, so the server need
// not convert them.
bool isByteForByte(const QString& set) { return set == u"WIN1252" || set == u"ISO8859_1" || set == u"NONE"; }

// Every set that connectionCharsetFor can leave to the program under a NONE connection.
bool isDecodedHere(const QString& set) {
    return isByteForByte(set) || set == u"ASCII" || set == u"OCTETS" || set == u"UTF8" || set == u"UNICODE_FSS";
}

// For example " win1252 " gives "WIN1252", and a blank or empty name gives "NONE".
QString normalised(const QString& set) {
    const QString n = set.trimmed().toUpper();
    return n.isEmpty() ? QStringLiteral("NONE") : n;
}

// Windows-1252 characters of the bytes 0x80..0x9F (0: the byte is undefined
// and stands for the C1 control of the same value).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Below 0x80 and from 0xA0 to 0xFF, the byte and the code point are the same. From 0x80 to 0x9F
// the code point is held only where the table has 0, because that byte then stands for the control
// of the same value. Above 0xFF, only the characters listed in the table are held.
bool cp1252Holds(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    if (c >= 0x80 && c <= 0x9F) return kCp1252High[c - 0x80] == 0;
    for (const char16_t mapped : kCp1252High)
        if (mapped == c) return true;
    return false;
}

// iconv's name of a Firebird set: WIN1250 -> CP1250, ISO8859_2 -> ISO-8859-2,
// DOS850 -> CP850, KOI8R -> KOI8-R; others as they are.
QByteArray iconvName(const QString& set) {
    // The three letters are replaced by "CP" and the number is kept, so "DOS850" gives "CP850".
    if (set.startsWith(u"WIN") || set.startsWith(u"DOS")) return "CP" + set.mid(3).toLatin1();
    if (set.startsWith(u"ISO8859_")) return "ISO-8859-" + set.mid(8).toLatin1();
    // right(1) keeps the final R or U.
    if (set == u"KOI8R" || set == u"KOI8U") return "KOI8-" + set.right(1).toLatin1();
    return set.toLatin1();
}

// Asks iconv once per set and character.
bool iconvHolds(const QString& set, char32_t c) {
    // These statics are shared by every thread. The mutex stays locked for the whole call,
    // including the iconv conversion.
    static QMutex mutex;
    static QHash<QString, QHash<char32_t, bool>> known;
    QMutexLocker lock(&mutex);
    auto& answers = known[set];
    if (const auto it = answers.constFind(c); it != answers.constEnd()) return *it;
    // This is the answer when iconv cannot open a converter for the set: only ASCII is held.
    bool holds = c < 0x80;
    iconv_t cd = iconv_open(iconvName(set).constData(), "UTF-32LE");
    // NOLINTNEXTLINE(performance-no-int-to-ptr): (iconv_t)-1 is how iconv_open says it failed
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        // The code point as four little-endian bytes, matching the "UTF-32LE" source named to
        // iconv_open.
        unsigned char in[4] = {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
                               static_cast<unsigned char>((c >> 16) & 0xFF), static_cast<unsigned char>(c >> 24)};
        char out[16];
        char* inPtr = reinterpret_cast<char*>(in);
        char* outPtr = out;
        size_t inLeft = sizeof in;
        size_t outLeft = sizeof out;
        // A character is held only when the conversion does not fail and all four input bytes are
        // consumed.
        holds = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
        iconv_close(cd);
    }
    // Failures are cached as well, so iconv is asked only once for each set and character.
    answers.insert(c, holds);
    return holds;
}

} // namespace

// Duplicates merge once normalised. {"WIN1252","win1252"} is one byte-for-byte set and is returned
// as it is. {"WIN1252","UTF8"} is a mix the program decodes itself, so the result is NONE.
// {"WIN1252","WIN1250"} contains a set that is not decoded here, so the result is UTF8.
QString connectionCharsetFor(const QStringList& columnSets, const QString& databaseDefault) {
    QSet<QString> sets;
    for (const QString& s : columnSets) sets.insert(normalised(s));
    if (sets.isEmpty()) sets.insert(normalised(databaseDefault));
    if (sets.size() == 1) {
        QString only = *sets.cbegin();
        if (isByteForByte(only)) return only;
        // ASCII or OCTETS alone go under NONE, so their bytes arrive unconverted.
        if (only == u"ASCII" || only == u"OCTETS") return QStringLiteral("NONE");
        return QStringLiteral("UTF8");
    }
    for (const QString& s : sets)
        if (!isDecodedHere(s)) return QStringLiteral("UTF8");
    return QStringLiteral("NONE");
}

bool charsetHolds(const QString& charset, char32_t c) {
    // Code point 0 is refused in every set.
    if (c == 0) return false;
    const QString set = normalised(charset);
    // UTF8 and OCTETS take any code point; UNICODE_FSS takes only code points up to 0xFFFF.
    if (set == u"UTF8" || set == u"UNICODE_FSS" || set == u"OCTETS") return set != u"UNICODE_FSS" || c <= 0xFFFF;
    if (set == u"WIN1252" || set == u"NONE") return cp1252Holds(c);
    if (set == u"ISO8859_1") return c <= 0xFF;
    if (set == u"ASCII") return c < 0x80;
    // Only names not handled above reach iconv, and they arrive upper case, so the cache keys
    // match.
    return iconvHolds(set, c);
}

} // namespace brivon::erp
