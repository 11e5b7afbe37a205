#pragma once
// What the shop's columns can hold, read from the server's catalogue once per
// staging load: the staging columns and the shop columns their values end in.
#include <QHash>
#include <QString>
#include <QStringList>

namespace brivon {

class StoreDb;

struct ShopColumn {
    enum class Kind { Text, Integer, Decimal, Real, Other };
    Kind kind = Kind::Other;
    bool nullable = true;
    // Text: the width in characters and in bytes (0: unlimited) and the character set.
    qint64 maxChars = 0;
    qint64 maxBytes = 0;
    QString charset;
    // Integer: the range of the type.
    qint64 minimum = 0;
    quint64 maximum = 0;
    // Decimal: digits in all and after the point.
    int precision = 0;
    int scale = 0;
};

// Keys are "table.column" in lower case.
using ShopColumns = QHash<QString, ShopColumn>;

// The columns of the given tables of the connected database.
ShopColumns readShopColumns(StoreDb& store, const QStringList& tables);

// Exposed for the tests: the description of one column from the catalogue's fields.
ShopColumn describeColumn(const QString& dataType, const QString& columnType, qint64 maxChars, qint64 maxBytes,
                          const QString& charset, bool nullable, int precision, int scale);

} // namespace brivon
