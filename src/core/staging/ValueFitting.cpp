/*
 * fitValue decides, for each staged value and its target column, whether to keep the value, change
 * it with a stated reason, or refuse the record. NULL is handled first, by QueEs and the column's
 * nullability. Text goes through fitText: a quick one-pass check, then character-set replacement
 * and a cut by characters and bytes. Numbers are read as long double by asNumber and checked
 * against the column by limitFor. Each change adds one Spanish text, and a refusal leaves the
 * value as given.
 */
#include "staging/ValueFitting.h"

#include "util/Cp1252.h"

#include <array>
#include <cmath>
#include <optional>

namespace brivon {

namespace {

// Bool counts as an integer, so true is read as 1.
bool isIntegerType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isUnsignedType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The value as a number, whatever its type; false when it is not one.
bool asNumber(const QVariant& v, long double& out) {
    // Unsigned types are read first, so a ULongLong above the signed maximum is not turned
    // negative by toLongLong.
    if (isUnsignedType(v)) {
        out = static_cast<long double>(v.toULongLong());
        return true;
    }
    if (isIntegerType(v)) {
        out = static_cast<long double>(v.toLongLong());
        return true;
    }
    bool ok = false;
    // Text is trimmed, so " 12 " reads as 12. NaN and infinities are refused like non-numbers,
    // ending in "no es un número".
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    out = d;
    return true;
}

QString shown(const QVariant& v) {
    const QString text = v.toString();
    // Keeps messages short: a 50-character value shows as its first 40 characters followed by
    // "...".
    return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}

bool fitsInteger(long double n, const ShopColumn& c) {
    // Rounding first, because the server stores a rounded value. With a maximum of 255, 255.4 fits
    // but 255.5 rounds to 256 and does not.
    const long double rounded = std::round(n);
    return rounded >= static_cast<long double>(c.minimum) && rounded <= static_cast<long double>(c.maximum);
}

// Powers of ten up to the widest DECIMAL (65 digits), computed once: fitting
// runs for every staged value.
long double powerOfTen(int exponent) {
    static const auto table = [] {
        std::array<long double, 66> t{};
        t[0] = 1.0L;
        for (size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10.0L;
        return t;
    }();
    // Exponents outside 0..65, negative ones included, fall back to std::pow.
    if (exponent >= 0 && size_t(exponent) < table.size()) return table[size_t(exponent)];
    return std::pow(10.0L, exponent);
}

bool fitsDecimal(long double n, const ShopColumn& c) {
    // A negative number never fits a column whose minimum is 0.
    if (c.minimum == 0 && n < 0) return false;
    // For decimal(15,4), 12345.67895 scales to 123456790, which is below 10^15 and fits. 10^11
    // scales to exactly 10^15 and does not.
    const long double scaled = std::round(std::fabs(n) * powerOfTen(c.scale));
    return scaled < powerOfTen(c.precision);
}

// The limit of the column that a number beyond it is brought to; none when it fits.
std::optional<long double> limitFor(long double n, const ShopColumn& c) {
    switch (c.kind) {
    case ShopColumn::Kind::Integer:
        if (fitsInteger(n, c)) return std::nullopt;
        // A value that fails, including one that only fails after rounding, is brought to the
        // limit on its own side.
        return n < 0 ? static_cast<long double>(c.minimum) : static_cast<long double>(c.maximum);
    case ShopColumn::Kind::Decimal: {
        if (fitsDecimal(n, c)) return std::nullopt;
        // For decimal(15,4) this is 10^11 − 0.0001 = 99999999999.9999; for decimal(5,2) it is
        // 999.99.
        const long double largest = std::pow(10.0L, c.precision - c.scale) - std::pow(10.0L, -c.scale);
        if (n < 0) return c.minimum == 0 ? 0.0L : -largest;
        return largest;
    }
    case ShopColumn::Kind::Real:
        // For a Real column only the sign is checked; no upper bound applies.
        if (c.minimum == 0 && n < 0) return 0.0L;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool representable(char32_t code, const QString& charset) {
    // An unknown or empty character set counts as able to hold everything. latin1 never reaches
    // this function, because inCharset handles it first.
    if (charset.startsWith(QLatin1String("utf8mb4")) || charset.isEmpty() || charset == QLatin1String("binary"))
        return true;
    if (charset == QLatin1String("utf8") || charset == QLatin1String("utf8mb3")) return code <= 0xFFFF;
    if (charset == QLatin1String("ascii")) return code < 0x80;
    return true;
}

// Characters the column's character set cannot hold become "?".
QString inCharset(const QString& text, const QString& charset) {
    // MySQL's latin1 is cp1252, so the text makes a round trip through that encoding instead of a
    // per-character check.
    if (charset == QLatin1String("latin1")) return decodeCp1252(encodeCp1252(text));
    QString out;
    out.reserve(text.size());
    // toUcs4 turns a surrogate pair into one code, so a character outside the BMP becomes a single
    // "?" rather than two.
    for (const char32_t code : text.toUcs4()) {
        if (representable(code, charset)) out += QString::fromUcs4(&code, 1);
        else out += QLatin1Char('?');
    }
    return out;
}

int bytesOf(char32_t code, const QString& charset) {
    // Code-point ranges of UTF-8: "a" takes 1 byte, "é" (0xE9) 2, "€" (0x20AC) 3, and an emoji 4.
    // Any other character set, latin1 included, counts 1 byte per character.
    if (charset.startsWith(QLatin1String("utf8"))) return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (charset.startsWith(QLatin1String("ucs2")) || charset.startsWith(QLatin1String("utf16")))
        return code < 0x10000 ? 2 : 4;
    if (charset.startsWith(QLatin1String("utf32"))) return 4;
    return 1;
}

// At most maxChars characters and maxBytes bytes in the column's character set.
QString cut(const QString& text, const ShopColumn& c, bool& changed, qsizetype& kept) {
    const QList<uint> codes = text.toUcs4();
    qint64 bytes = 0;
    qsizetype keep = 0;
    // The cut happens before the character that would pass either limit; a limit of 0 or less
    // means none. With maxBytes 5 in utf8, "aé€" adds up to 1, 3 and then 6 bytes, so two
    // characters are kept: "aé".
    for (; keep < codes.size(); ++keep) {
        if (c.maxChars > 0 && keep >= c.maxChars) break;
        bytes += bytesOf(codes[keep], c.charset);
        if (c.maxBytes > 0 && bytes > c.maxBytes) break;
    }
    changed = keep < codes.size();
    kept = keep;
    if (!changed) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), keep);
}

// Most texts fit as they are: checked in one pass without copies.
bool fitsAsIs(const QString& text, const ShopColumn& c) {
    // size() counts UTF-16 units, which is never fewer than characters, so a surrogate pair can
    // only send the text on to the exact slow path.
    if (c.maxChars > 0 && text.size() > c.maxChars) return false;
    if (c.charset == QLatin1String("latin1")) {
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            // Only ASCII and 0xA0–0xFF pass. 0x80–0x9F and anything above 0xFF go through the
            // cp1252 round trip.
            if (u >= 0x80 && (u < 0xA0 || u > 0xFF)) return false;
        }
        return c.maxBytes <= 0 || text.size() <= c.maxBytes;
    }
    // Four bytes per UTF-16 unit is an upper bound for utf8mb4. Every other character set always
    // takes the slow path.
    if (c.charset.startsWith(QLatin1String("utf8mb4"))) return c.maxBytes <= 0 || text.size() * 4 <= c.maxBytes;
    return false;
}

FittedValue fitText(const QVariant& value, const ShopColumn& c) {
    FittedValue out;
    QString text = value.toString();
    if (fitsAsIs(text, c)) {
        out.value = value;
        return out;
    }
    const QString clean = inCharset(text, c.charset);
    if (clean != text) {
        out.changes << QStringLiteral("caracteres que la tienda no admite cambiados por \"?\"");
        text = clean;
    }
    bool cutDone = false;
    qsizetype kept = 0;
    const QString shorter = cut(text, c, cutDone, kept);
    if (cutDone) {
        out.changes << QStringLiteral("recortado a %1 caracteres").arg(kept);
        text = shorter;
    }
    // When nothing had to change, the original QVariant is returned with its own type, even if the
    // slow path was taken.
    out.value = out.changes.isEmpty() ? value : QVariant(text);
    return out;
}

} // namespace

FittedValue fitValue(const QVariant& value, const ShopColumn& column, QueEs que) {
    FittedValue out;
    out.value = value;
    const bool number = column.kind == ShopColumn::Kind::Integer || column.kind == ShopColumn::Kind::Decimal ||
                        column.kind == ShopColumn::Kind::Real;
    const bool referencia = que != QueEs::Valor;
    // Traced by case: a NULL Clave is refused even in a nullable column, and a NULL Enlace in a
    // nullable column stays NULL. A NULL Valor in a NOT NULL column becomes "" or 0, while other
    // kinds, such as dates, keep NULL unchanged.
    if (value.isNull()) {
        if (que == QueEs::Clave ||
            (referencia && !column.nullable && (number || column.kind == ShopColumn::Kind::Text))) {
            out.refusal = QStringLiteral("le falta el valor");
        } else if (!column.nullable) {
            if (column.kind == ShopColumn::Kind::Text) {
                out.value = QString(QLatin1String(""));
                out.changes << QStringLiteral("vacío en lugar de nulo");
            } else if (number) {
                out.value = 0;
                out.changes << QStringLiteral("0 en lugar de nulo");
            }
        }
        return out;
    }
    if (column.kind == ShopColumn::Kind::Text) {
        FittedValue texto = fitText(value, column);
        // A code names its row only as it stands.
        if (referencia && !texto.changes.isEmpty())
            return {value, {}, QStringLiteral("no cabe en la columna de la tienda (%1)").arg(shown(value))};
        return texto;
    }
    // Columns that are neither text nor numbers receive the value as given.
    if (!number) return out;
    long double n = 0;
    if (!asNumber(value, n)) {
        out.refusal = QStringLiteral("no es un número (%1)").arg(shown(value));
        return out;
    }
    const std::optional<long double> limit = limitFor(n, column);
    // A value that fits keeps its original type; the text "12" stays text.
    if (!limit) return out;
    // Another number would name another row: the record stays out. A column
    // narrower than int(11) is one of an earlier shop, which "Scripts OsC" widens.
    if (referencia) {
        out.refusal = QStringLiteral("valor fuera de rango (%1)").arg(shown(value));
        // 2147483647 is the maximum of a signed int(11), so any narrower integer column adds the
        // hint.
        if (column.kind == ShopColumn::Kind::Integer && column.maximum < 2147483647ULL)
            out.refusal += QStringLiteral(": ejecute \"Scripts OsC\" para ensanchar la columna");
        return out;
    }
    // Integer limits are stored as qlonglong; Decimal and Real limits as double. For a Real
    // column, this is only ever 0, for a negative value in an unsigned column.
    out.value = column.kind == ShopColumn::Kind::Integer ? QVariant(qlonglong(*limit)) : QVariant(double(*limit));
    out.changes << QStringLiteral("fuera de rango, %1 en su lugar (era %2)")
                       .arg(column.kind == ShopColumn::Kind::Decimal
                                ? QString::number(double(*limit), 'f', column.scale)
                                : QString::number(double(*limit), 'g', 17),
                            shown(value));
    return out;
}

} // namespace brivon
