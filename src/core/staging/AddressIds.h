#pragma once
// A customer's main address lives in the shop under 1000000000 + the ERP
// customer id, so that it never meets an ERP delivery-address id.
#include <QString>

namespace brivon {

// "123" gives 1000000123; ids of ten or more digits are taken unchanged.
// Throws Error when the text is not a number.
qint64 IdDireccionPrincipal(const QString& idCliente);
// The ERP id behind a shop address id.
qint64 IdDireccionBrivon(qint64 idDireccion);

} // namespace brivon
