#include "catalogue/ShopTransaction.h"

#include "clients/store/StoreDb.h"
#include "util/Errors.h"

#include <QVariant>

namespace brivon {

void iniciarDescTransaccion(StoreDb& store) {
    store.begin();
    store.exec(QStringLiteral("SET autocommit=0"));
}

void confirmarDescTransaccion(StoreDb& store) {
    store.commit();
    store.exec(QStringLiteral("SET autocommit=1"));
}

void deshacerDescTransaccion(StoreDb& store) noexcept {
    try {
        if (store.inTransaction()) store.rollback();
        if (store.isOpen()) store.exec(QStringLiteral("SET autocommit=1"));
    } catch (const std::exception&) {
        // A lost connection ends the transaction on the server's side.
    }
}

namespace {
// One name per shop database on the server; lock names are at most 64 characters.
const QString kNombreBloqueo = QStringLiteral("concat('brivon.traspaso.', left(database(), 48))");
} // namespace

bool tomarBloqueoTraspaso(StoreDb& store) {
    const QVariant taken = store.query(QStringLiteral("select get_lock(") + kNombreBloqueo + QStringLiteral(", 0)")).value(0, 0);
    if (taken.isNull()) throw StoreError(QStringLiteral("No se ha podido reservar la tienda para el traspaso."));
    return taken.toInt() == 1;
}

void soltarBloqueoTraspaso(StoreDb& store) noexcept {
    try {
        if (store.isOpen()) store.exec(QStringLiteral("do release_lock(") + kNombreBloqueo + QStringLiteral(")"));
    } catch (const std::exception&) {
        // A lost connection has released it already.
    }
}

} // namespace brivon
