/*
 * Builds, once and on first use, a byte-to-UTF-16 array from iconv and an inverse hash, then
 * decodes and encodes Windows-1252 through them. Each byte is converted on its own, with the
 * converter reset first. Decoding maps every byte through the array; encoding looks each UTF-16
 * unit up in the hash and writes '?' when it is missing.
 */
#include "util/Cp1252.h"

#include <QHash>

#include <array>
#include <iconv.h>

namespace brivon {
namespace {

struct Cp1252Tables {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;
};

// Asks iconv for the character of each byte once. A byte iconv rejects keeps
// the Latin-1 character of the same number.
Cp1252Tables buildTables() {
    Cp1252Tables t;
    // Preset to the Latin-1 value, which stays whenever iconv is unavailable or rejects the byte.
    for (int b = 0; b < 256; ++b) t.toUnicode[b] = static_cast<char16_t>(b);

    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's documented failure value
    const auto failed = reinterpret_cast<iconv_t>(-1);
    iconv_t cd = iconv_open("UTF-32LE", "CP1252");
    // Tried when the first encoding name is not known to this iconv.
    if (cd == failed) cd = iconv_open("UTF-32LE", "WINDOWS-1252");
    if (cd != failed) {
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            unsigned char out[8] = {};
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(out);
            size_t inLeft = 1;
            size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // A byte counts only when it yields exactly one 4-byte UTF-32 unit; anything else
            // keeps its preset.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || sizeof out - outLeft != 4)
                continue;
            // Little-endian assembly: for example, out bytes AC 20 00 00 give 0x20AC.
            const char32_t code = out[0] | (out[1] << 8) | (out[2] << 16) | (char32_t(out[3]) << 24);
            // Codes above 0xFFFF do not fit one UTF-16 unit and leave the preset value.
            if (code <= 0xFFFF) t.toUnicode[b] = static_cast<char16_t>(code);
        }
        iconv_close(cd);
    }
    // insert replaces an existing key, so if two bytes share a character, the higher byte is the
    // one encoded.
    for (int b = 0; b < 256; ++b) t.fromUnicode.insert(t.toUnicode[b], static_cast<char>(b));
    return t;
}

const Cp1252Tables& tables() {
    static const Cp1252Tables t = buildTables();
    return t;
}

} // namespace

QString decodeCp1252(const QByteArray& bytes) {
    const auto& map = tables().toUnicode;
    // One character per byte, so the output length equals the input length.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) out[i] = QChar(map[static_cast<unsigned char>(bytes[i])]);
    return text;
}

QByteArray encodeCp1252(const QString& text) {
    const auto& map = tables().fromUnicode;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // A pair of surrogates is one character outside the code page.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes.append('?');
            ++i;
            continue;
        }
        bytes.append(map.value(ch.unicode(), '?'));
    }
    return bytes;
}

} // namespace brivon
