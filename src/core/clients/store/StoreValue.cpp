/*
 * Turns the text form of a column value into a QVariant by field type, using small parsers for
 * date and time prefixes. Also holds the column-name helpers used for result lookup.
 */
#include "clients/store/StoreValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace brivon::detail {

namespace {

constexpr unsigned kBinaryCharset = 63;

// "HH:MM:SS[.ffffff]"; invalid for durations beyond a day.
QTime parseTime(QByteArrayView text) {
    if (text.size() < 8) return {};
    const QTime t = QTime::fromString(QString::fromLatin1(text.first(8)), QStringLiteral("HH:mm:ss"));
    if (!t.isValid() || text.size() < 10 || text[8] != '.') return t;
    // Keep milliseconds of the fraction.
    const QByteArray ms = text.sliced(9).first(qMin<qsizetype>(3, text.size() - 9)).toByteArray().leftJustified(3, '0');
    return t.addMSecs(ms.toInt());
}

// Reads only the first ten characters, so "0000-00-00" gives an invalid date.
QDate parseDate(QByteArrayView text) {
    if (text.size() < 10) return {};
    return QDate::fromString(QString::fromLatin1(text.first(10)), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QVariant fieldValue(const MYSQL_FIELD& field, const char* data, unsigned long length) {
    if (!data) return {};
    const QByteArrayView text(data, qsizetype(length));
    switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        if (field.flags & UNSIGNED_FLAG) return QVariant::fromValue<quint64>(text.toByteArray().toULongLong());
        return QVariant::fromValue<qint64>(text.toByteArray().toLongLong());
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        // DECIMAL goes through double here, so it keeps only double precision.
        return text.toByteArray().toDouble();
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: {
        const QDate d = parseDate(text);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: {
        const QDate d = parseDate(text);
        // The time starts at index 11, after "yyyy-MM-dd "; a date alone means midnight.
        const QTime t = text.size() > 11 ? parseTime(text.sliced(11)) : QTime(0, 0);
        return d.isValid() && t.isValid() ? QVariant(QDateTime(d, t)) : QVariant();
    }
    case MYSQL_TYPE_TIME: {
        const QTime t = parseTime(text);
        // A TIME outside one day stays as text rather than becoming null.
        return t.isValid() ? QVariant(t) : QVariant(QString::fromLatin1(text));
    }
    case MYSQL_TYPE_BIT: {
        quint64 bits = 0;
        // Bytes come most significant first; for example, 0x01 0x02 gives 258.
        for (char c : text) bits = (bits << 8) | quint8(c);
        return QVariant::fromValue(bits);
    }
    default:
        // Columns in the binary charset are kept as raw bytes.
        if (field.charsetnr == kBinaryCharset) return text.toByteArray();
        return QString::fromUtf8(text);
    }
}

QStringList fieldNames(MYSQL_FIELD* fields, unsigned count) {
    QStringList names;
    names.reserve(count);
    for (unsigned i = 0; i < count; ++i) names << QString::fromUtf8(fields[i].name, fields[i].name_length);
    return names;
}

int findColumn(const QStringList& columns, const QString& name) {
    // The first match wins when two columns share a name.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

} // namespace brivon::detail
