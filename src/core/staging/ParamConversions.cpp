/*
 * Converts one field of the current ERP row into the value bound to a staging insert. Each
 * function reads the named field and returns it in one of these forms: raw, as text, right-trimmed
 * text, a date-time string, a double, or a double rounded to four places. Each one either keeps
 * NULL or turns it into 0, as its declaration states.
 */
#include "staging/ParamConversions.h"

#include "clients/erp/ErpQuery.h"

#include <QDateTime>
#include <cmath>

namespace brivon {

QVariant valorErp(const ErpQuery& row, const QString& column) { return row.value(column); }

QVariant textoErp(const ErpQuery& row, const QString& column) { return row.text(column); }

QVariant textoRecortado(const ErpQuery& row, const QString& column) {
    QString text = row.text(column);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    text.truncate(end);
    return text;
}

QVariant fechaTexto(const ErpQuery& row, const QString& column) {
    const QVariant value = row.value(column);
    if (value.isNull()) return QVariant();
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant numeroReal(const ErpQuery& row, const QString& column) {
    const QVariant value = row.value(column);
    return value.isNull() ? 0.0 : value.toDouble();
}

QVariant moneda4(const ErpQuery& row, const QString& column) {
    const QVariant value = row.value(column);
    if (value.isNull()) return 0.0;
    // For example, 1.23456 becomes 12345.6, std::round makes that 12346 (halves round away from
    // zero), and dividing back gives 1.2346.
    return std::round(value.toDouble() * 10000.0) / 10000.0;
}

QVariant constante(int value) { return QVariant::fromValue(static_cast<qint16>(value)); }

} // namespace brivon
