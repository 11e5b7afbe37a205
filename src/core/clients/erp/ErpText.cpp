/*
 * Converts ERP text between bytes and QString by character set id: the UTF-8 sets use Qt's UTF-8
 * codec, ASCII and Latin-1 use Latin-1, and every other id falls to the default branch,
 * Windows-1252. That branch is Latin-1 with only the 0x80..0x9F range replaced from one table,
 * which both directions share.
 */
#include "ErpText.h"

#include <array>

namespace brivon::erp {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the code page leaves a byte undefined
// (those bytes then map to the C1 control of the same value, as Latin-1 does).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

QString decodeCp1252(const char* data, int length) {
    QString out(length, Qt::Uninitialized);
    QChar* dst = out.data();
    for (int i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        char16_t c = b;
        // Bytes outside 0x80..0x9F, and undefined slots within it, keep their own value, so only
        // table entries differ from Latin-1.
        if (b >= 0x80 && b <= 0x9F && kCp1252High[b - 0x80] != 0) c = kCp1252High[b - 0x80];
        dst[i] = QChar(c);
    }
    return out;
}

QByteArray encodeSingleByte(const QString& text, bool cp1252, char16_t limit) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // A character below limit passes as its own byte, except in Windows-1252 a C1 code the
        // table redefines, since that byte would decode back as another character.
        if (c < limit && !(cp1252 && c >= 0x80 && c <= 0x9F && kCp1252High[c - 0x80] != 0)) {
            out.append(static_cast<char>(c));
            continue;
        }
        // Anything else becomes '?' unless the table holds it; U+0100 under Latin-1 (limit 0x100)
        // gives '?'.
        char mapped = '?';
        if (cp1252) {
            for (int i = 0; i < 32; ++i) {
                if (kCp1252High[i] == c) {
                    mapped = static_cast<char>(0x80 + i);
                    break;
                }
            }
        }
        out.append(mapped);
    }
    return out;
}

} // namespace

QString decodeText(const char* data, int length, unsigned charset) {
    switch (charset) {
    case CsUtf8:
    case CsUnicodeFss:
        return QString::fromUtf8(data, length);
    case CsAscii:
    case CsLatin1:
        return QString::fromLatin1(data, length);
    default:
        return decodeCp1252(data, length);
    }
}

QByteArray encodeText(const QString& text, unsigned charset) {
    switch (charset) {
    case CsUtf8:
    case CsUnicodeFss:
        return text.toUtf8();
    case CsAscii:
        return encodeSingleByte(text, false, 0x80);
    case CsLatin1:
        return encodeSingleByte(text, false, 0x100);
    default:
        return encodeSingleByte(text, true, 0x100);
    }
}

} // namespace brivon::erp
