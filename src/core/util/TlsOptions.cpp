/*
 * Normalizes a typed fingerprint into upper-case hex pairs joined by colons. Colons and whitespace
 * are dropped, and any other character or an odd digit count is refused.
 */
#include "util/TlsOptions.h"

namespace brivon {

QString normalizedFingerprint(const QString& text) {
    QString hex;
    for (QChar c : text) {
        if (c == u':' || c.isSpace()) continue;
        const char16_t u = c.toUpper().unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F'))) return {};
        hex += c.toUpper();
    }
    // An odd count such as "ABC" cannot split into byte pairs, so it is refused like empty input.
    if (hex.isEmpty() || hex.size() % 2) return {};
    QString out;
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        if (i) out += u':';
        out += hex.mid(i, 2);
    }
    return out;
}

} // namespace brivon
