#pragma once
// Values of the current ERP row for the staging inserts. A value goes with
// the ERP field's own type unless a stage names one of these conversions.
#include <QString>
#include <QVariant>

namespace brivon {

class ErpQuery;

// The field with its own type (a NULL field stays NULL).
QVariant valorErp(const ErpQuery& row, const QString& column);
// As text: empty for NULL.
QVariant textoErp(const ErpQuery& row, const QString& column);
// As text trimmed on the right.
QVariant textoRecortado(const ErpQuery& row, const QString& column);
// A date-time written as "yyyy-mm-dd hh:mm:ss"; NULL stays NULL.
QVariant fechaTexto(const ErpQuery& row, const QString& column);
// Stock and weights: a floating-point number, 0 for NULL.
QVariant numeroReal(const ErpQuery& row, const QString& column);
// Offer prices: fixed point with four decimals, 0 for NULL.
QVariant moneda4(const ErpQuery& row, const QString& column);
// A constant bound as a small integer.
QVariant constante(int value);

} // namespace brivon
