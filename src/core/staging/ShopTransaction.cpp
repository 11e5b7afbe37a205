/*
 * Wraps the shop connection's transaction calls so that autocommit is off while the run's
 * transaction is open and back on after it ends. The commit and the deliberate rollback let
 * failures propagate, while the noexcept undo checks the connection's state first and swallows any
 * exception.
 */
#include "staging/ShopTransaction.h"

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

void anularDescTransaccion(StoreDb& store) {
    store.rollback();
    store.exec(QStringLiteral("SET autocommit=1"));
}

void deshacerDescTransaccion(StoreDb& store) noexcept {
    try {
        // Each step is guarded by the connection's state, so this can run at whatever point the
        // run failed.
        if (store.inTransaction()) store.rollback();
        if (store.isOpen()) store.exec(QStringLiteral("SET autocommit=1"));
    } catch (const std::exception&) {
        // A lost connection ends the transaction on the server's side.
    }
}

} // namespace brivon
