/*
 * Reads the definitions of given shop tables from information_schema and reduces each column to a
 * ShopColumn: its kind, whether it takes NULL, the integer range, the decimal digits, or the text
 * width and character set. readShopColumns sends one query and keys each result by lower-case
 * "table.column". describeColumn classifies one row of that result and can be called on its own.
 */
#include "staging/ShopColumns.h"

#include "clients/store/StoreDb.h"

#include <limits>

namespace brivon {

namespace {

struct IntegerRange {
    const char* type;
    qint64 minimum;
    quint64 maximum;
};

// Signed ranges only; describeColumn derives the unsigned range from them.
constexpr IntegerRange kIntegers[] = {
    {"tinyint", -128, 127},
    {"smallint", -32768, 32767},
    {"mediumint", -8388608, 8388607},
    {"int", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
    {"bigint", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
};

// Makes a string literal: backslashes are doubled and single quotes doubled, e.g. O'Brien becomes
// 'O''Brien'.
QString quoted(const QString& name) {
    QString text = name;
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

ShopColumn describeColumn(const QString& dataType, const QString& columnType, qint64 maxChars, qint64 maxBytes,
                          const QString& charset, bool nullable, int precision, int scale) {
    ShopColumn c;
    c.nullable = nullable;
    const QString type = dataType.toLower();
    // Unsignedness is read from COLUMN_TYPE text such as "int(10) unsigned", because DATA_TYPE
    // holds only "int".
    const bool isUnsigned = columnType.contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
    for (const IntegerRange& range : kIntegers) {
        if (type != QLatin1String(range.type)) continue;
        c.kind = ShopColumn::Kind::Integer;
        if (isUnsigned) {
            c.minimum = 0;
            // For example, tinyint gives 127*2+1 = 255. For bigint the result is
            // 18446744073709551615, which fits because range.maximum is quint64.
            c.maximum = range.maximum * 2 + 1;
        } else {
            c.minimum = range.minimum;
            c.maximum = range.maximum;
        }
        return c;
    }
    if (type == QLatin1String("decimal") || type == QLatin1String("numeric")) {
        c.kind = ShopColumn::Kind::Decimal;
        c.precision = precision;
        c.scale = scale;
        // For decimal and real kinds, minimum only marks the sign (0 unsigned, -1 signed); maximum
        // stays 0, and precision and scale give the width.
        c.minimum = isUnsigned ? 0 : -1;
        return c;
    }
    if (type == QLatin1String("float") || type == QLatin1String("double")) {
        c.kind = ShopColumn::Kind::Real;
        c.minimum = isUnsigned ? 0 : -1;
        return c;
    }
    // Covers char, varchar and the text types. Any other type, such as dates, enum or blob, stays
    // Other with only nullable set.
    if (type.endsWith(QLatin1String("char")) || type.endsWith(QLatin1String("text"))) {
        c.kind = ShopColumn::Kind::Text;
        c.maxChars = maxChars;
        c.maxBytes = maxBytes;
        c.charset = charset.toLower();
    }
    return c;
}

ShopColumns readShopColumns(StoreDb& store, const QStringList& tables) {
    ShopColumns columns;
    // Returning here means an empty "in ()" list is never sent.
    if (tables.isEmpty()) return columns;
    QStringList names;
    for (const QString& t : tables) names << quoted(t.toLower());
    const StoreResult result =
        store.query(QStringLiteral("select lower(table_name), lower(column_name), data_type, column_type, "
                                   "character_maximum_length, character_octet_length, character_set_name, is_nullable, "
                                   "numeric_precision, numeric_scale from information_schema.columns "
                                   "where table_schema = database() and lower(table_name) in (") +
                    names.join(QLatin1Char(',')) + QStringLiteral(")"));
    for (int r = 0; r < result.rowCount(); ++r) {
        const auto v = [&](int c) { return result.value(r, c); };
        // Catalogue NULLs, such as the character lengths of a numeric column, read as 0 through
        // toLongLong and toInt.
        columns.insert(v(0).toString() + QLatin1Char('.') + v(1).toString(),
                       describeColumn(v(2).toString(), v(3).toString(), v(4).toLongLong(), v(5).toLongLong(),
                                      v(6).toString(), v(7).toString() == QLatin1String("YES"), v(8).toInt(),
                                      v(9).toInt()));
    }
    return columns;
}

} // namespace brivon
