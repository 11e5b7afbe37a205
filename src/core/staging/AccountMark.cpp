/*
 * Builds and applies the schema steps that add the account mark to the shop's customers table. It
 * reads the mark's current default from information_schema and keeps only the statements not yet
 * done, then runs them in order.
 */
#include "staging/AccountMark.h"

#include "clients/store/StoreDb.h"

namespace brivon {

QStringList sentenciasMarcaCuentas() {
    // The order matters: add with default 1, zero the shop's own range, and only then change the
    // default, so a stop part-way leaves the default at 1.
    return {
        QStringLiteral("alter table customers add %1 tinyint(1) NOT NULL default 1").arg(QLatin1String(kMarcaCuenta)),
        QStringLiteral("update customers set %1 = 0 where customers_id >= %2")
            .arg(QLatin1String(kMarcaCuenta))
            .arg(kPrimerClienteTienda),
        QStringLiteral("alter table customers alter %1 set default 0").arg(QLatin1String(kMarcaCuenta))};
}

QStringList pasosMarcaCuentas(const QString* defectoActual) {
    QStringList todas = sentenciasMarcaCuentas();
    if (!defectoActual) return todas;
    // A default of "0" means all three steps ran; any other default means the column exists but
    // the last two are still pending. A null pointer (no column) returns all three.
    if (*defectoActual == QLatin1String("0")) return {};
    return todas.mid(1);
}

bool tieneMarcaCuentas(StoreDb& store) {
    return store.query(QStringLiteral("show columns from customers like '%1'").arg(QLatin1String(kMarcaCuenta)))
               .rowCount() > 0;
}

QStringList pasosPendientesMarcaCuentas(StoreDb& store) {
    const StoreResult columna =
        store.query(QStringLiteral("select column_default from information_schema.columns where table_schema = "
                                   "database() and table_name = 'customers' and column_name = '%1'")
                        .arg(QLatin1String(kMarcaCuenta)));
    // MariaDB writes a number default as it stands, MySQL as a text in quotes.
    const QString defecto =
        columna.rowCount() > 0 ? columna.value(0, 0).toString().remove(QLatin1Char('\'')) : QString();
    return pasosMarcaCuentas(columna.rowCount() > 0 ? &defecto : nullptr);
}

void asegurarMarcaCuentas(StoreDb& store) {
    // Each statement runs on its own, in order; a throw leaves the later ones for the next call to
    // find.
    for (const QString& sql : pasosPendientesMarcaCuentas(store)) store.exec(sql);
}

} // namespace brivon
