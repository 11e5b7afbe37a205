/*
 * Takes the shop's write lock for one run, or refuses the run through the form with a message
 * naming the holder. The constructor first asks whether a process of this program holds the lock,
 * then asks the store; only on success does it set taken_ and record the process name on the form,
 * and the destructor releases the lock and clears that name.
 */
#include "form/ShopWriter.h"

#include "clients/store/ShopLock.h"
#include "clients/store/StoreDb.h"
#include "form/Form.h"

namespace brivon {

namespace {

// Formats whole seconds: 45 gives "45 s", 120 gives "2 min", 125 gives "2 min 5 s".
QString lapso(qint64 seconds) {
    if (seconds < 60) return QStringLiteral("%1 s").arg(seconds);
    if (seconds % 60 == 0) return QStringLiteral("%1 min").arg(seconds / 60);
    return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

const QString kNadaCambiado = QStringLiteral("No se ha cambiado nada; inténtelo cuando termine.");

} // namespace

QString mensajeTiendaOcupada(const QString& processHere, std::optional<qint64> idleSeconds, qint64 limitSeconds) {
    if (!processHere.isEmpty())
        return QStringLiteral("La tienda está ocupada por otro proceso de este programa (%1). ").arg(processHere) +
               kNadaCambiado;
    // A negative idle time is shown as zero.
    const QString senal =
        idleSeconds ? QStringLiteral("su última señal de vida fue hace %1.").arg(lapso(qMax<qint64>(0, *idleSeconds)))
                    : QStringLiteral("el servidor no deja ver cuándo dio su última señal de vida.");
    return QStringLiteral("La tienda está ocupada por otro proceso que escribe en ella, desde este u otro equipo; ") +
           senal + QLatin1Char('\r') + kNadaCambiado +
           QStringLiteral("\rSi ese programa se ha detenido, la tienda queda libre %1 después de su última señal.")
               .arg(lapso(limitSeconds));
}

bool ShopWriter::refusedHere(Form& form) {
    ShopLock& lock = form.shopLock();
    if (!lock.held()) return false;
    form.refuse(mensajeTiendaOcupada(form.shopLockProcess, 0, lock.timing().session.count()));
    return true;
}

ShopWriter::ShopWriter(Form& form, const QString& process) : form_(form) {
    ShopLock& lock = form.shopLock();
    if (refusedHere(form)) return;
    // A refused run leaves taken_ false, so the destructor releases nothing it did not take.
    if (!lock.tryTake(form.store())) {
        form.refuse(mensajeTiendaOcupada({}, lock.holderIdle(), lock.timing().session.count()));
        return;
    }
    taken_ = true;
    form.shopLockProcess = process;
}

ShopWriter::~ShopWriter() {
    if (!taken_) return;
    form_.shopLock().release();
    form_.shopLockProcess.clear();
}

} // namespace brivon
