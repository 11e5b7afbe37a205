#pragma once
// Internal: turning the client library's raw column values into QVariants.
#include <QStringList>
#include <QVariant>
#include <mysql.h>

namespace brivon::detail {

// A column value as the text protocol delivers it (data == nullptr for NULL).
// Integers become qint64/quint64, DECIMAL and floating types double, dates
// QDate/QDateTime/QTime (zero dates null), binary strings QByteArray, other
// text QString from UTF-8.
QVariant fieldValue(const MYSQL_FIELD& field, const char* data, unsigned long length);

QStringList fieldNames(MYSQL_FIELD* fields, unsigned count);

// Index of a column by name, case-insensitive; -1 when absent.
int findColumn(const QStringList& columns, const QString& name);

} // namespace brivon::detail
