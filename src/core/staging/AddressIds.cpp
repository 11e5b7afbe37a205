/*
 * Maps ERP customer ids to shop main-address ids and back, by adding or removing the 1000000000
 * offset.
 */
#include "staging/AddressIds.h"

#include "util/Errors.h"

namespace brivon {

namespace {
constexpr qint64 kBase = 1000000000;
} // namespace

qint64 IdDireccionPrincipal(const QString& idCliente) {
    static const QString base = QStringLiteral("1000000000");
    // For "123" this is "1000000" + "123"; ten or more digits leave no prefix.
    const QString text = base.left(qMax<qsizetype>(0, base.size() - idCliente.size())) + idCliente;
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok) throw Error(QStringLiteral("'%1' no es un número entero válido").arg(idCliente));
    return id;
}

// 1000000123 gives back 123; ids below the base are already ERP ids and pass through.
qint64 IdDireccionBrivon(qint64 idDireccion) { return idDireccion >= kBase ? idDireccion - kBase : idDireccion; }

} // namespace brivon
