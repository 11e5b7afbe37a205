#include "clients/store/ShopLock.h"

#include "util/Errors.h"

#include <QVariant>

namespace brivon {

namespace {

// The lock session waits for the server no longer than it may stay idle there.
constexpr int kSessionNetLimitSec = 30;

QString call(const QString& function, const QString& name, const QString& rest = {}) {
    return QStringLiteral("select %1(%2%3)").arg(function, name, rest);
}

} // namespace

QString ShopLock::lockName() { return QStringLiteral("concat('brivon.tienda.', left(database(), 48))"); }
QString ShopLock::markName() { return QStringLiteral("concat('brivon.sesion.', left(database(), 48))"); }

ShopLock::ShopLock() : ShopLock(Timing{}) {}
ShopLock::ShopLock(Timing timing) : timing_(timing) {}
ShopLock::~ShopLock() { release(); }

bool ShopLock::tryTake(StoreDb& work) {
    holderIdle_.reset();
    if (held()) {
        holderIdle_ = 0; // this program is the holder, and alive
        return false;
    }
    if (!work.isOpen()) throw StoreError(QStringLiteral("No hay conexión con la base de datos de la tienda."));
    StoreParams params = work.params();
    params.readTimeoutSec = qMin(params.readTimeoutSec, kSessionNetLimitSec);
    params.writeTimeoutSec = qMin(params.writeTimeoutSec, kSessionNetLimitSec);
    session_.open(params);
    try {
        session_.exec(QStringLiteral("SET SESSION wait_timeout = %1").arg(qMax<qint64>(1, timing_.session.count())));
        const QVariant taken =
            session_.query(call(QStringLiteral("get_lock"), lockName(), QStringLiteral(", 0"))).value(0, 0);
        if (taken.isNull())
            throw StoreError(QStringLiteral("El servidor de la tienda no ha concedido el bloqueo de escritura."));
        if (taken.toInt() != 1) {
            // The holder's session is renewed while it lives: its idle time is its last sign of life.
            const StoreResult holder = session_.query(
                QStringLiteral("select TIME from information_schema.PROCESSLIST where ID = is_used_lock(%1)")
                    .arg(lockName()));
            if (!holder.isEmpty()) holderIdle_ = holder.value(0, 0).toLongLong();
            session_.close();
            return false;
        }

        // A mark on a session of the shop's name while nobody holds the lock
        // was left by a holder that is gone: its work session ends, and with
        // it any transaction it left open.
        const StoreResult mark = work.query(QStringLiteral("select is_used_lock(%1), connection_id()").arg(markName()));
        const QVariant stale = mark.value(0, 0);
        if (!stale.isNull() && stale.toLongLong() != mark.value(0, 1).toLongLong()) {
            try {
                session_.exec(QStringLiteral("kill connection %1").arg(stale.toLongLong()));
            } catch (const StoreError&) {
                // Another user's session, or gone meanwhile: the work finds its rows as they are.
            }
        }
        work.query(call(QStringLiteral("get_lock"), markName(), QStringLiteral(", 10")));
    } catch (...) {
        session_.close();
        throw;
    }
    work_ = &work;
    stopping_ = false;
    renewer_ = std::thread([this] { renewLoop(); });
    return true;
}

void ShopLock::renewLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (wake_.wait_for(lock, timing_.renew, [this] { return stopping_; })) break;
        try {
            session_.keepAlive();
        } catch (const StoreError&) {
            // The session is gone and the lock with it; the work connection
            // reports its own state at its next statement.
            return;
        }
    }
}

void ShopLock::stopRenewing() noexcept {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (renewer_.joinable()) renewer_.join();
}

void ShopLock::release() noexcept {
    if (!work_) return;
    stopRenewing();
    try {
        if (work_->isOpen()) work_->query(call(QStringLiteral("release_lock"), markName()));
    } catch (const std::exception&) {
        // A lost connection has released its mark already.
    }
    try {
        if (session_.isOpen()) session_.query(call(QStringLiteral("release_lock"), lockName()));
    } catch (const std::exception&) {
        // Closing the session below releases the lock anyway.
    }
    session_.close();
    work_ = nullptr;
}

} // namespace brivon
