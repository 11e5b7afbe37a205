#pragma once
// The shop's downloadable web orders: status 1 with a status-history line of
// status 1, read with the customer's default address and tax number.
#include "clients/store/StoreResult.h"

#include <QList>
#include <QString>
#include <optional>

namespace brivon {

class Descarga;

// The web-order select.
QString ConsultaPedidosWeb();

// One web order as the select gives it (its first row when the order has
// several status-1 history lines).
class PedidoWeb {
public:
    explicit PedidoWeb(StoreResult fila) : fila_(std::move(fila)) {}
    QVariant valor(const QString& column) const { return fila_.value(0, column); }
    // Empty for NULL.
    QString texto(const QString& column) const;
    qint64 id() const { return valor(QStringLiteral("orders_id")).toLongLong(); }
    qint64 cliente() const { return valor(QStringLiteral("customers_id")).toLongLong(); }

private:
    StoreResult fila_;
};

// The ids of the downloadable orders, each once, in ascending order.
QList<qint64> pedidosDescargables(Descarga& d);
// The order read afresh; none when it is no longer downloadable.
std::optional<PedidoWeb> leerPedidoWeb(Descarga& d, qint64 ordersId);

} // namespace brivon
