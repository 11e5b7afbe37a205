/*
 * Moves shop rows out of the way of the ids the ERP needs before the staged customers and
 * addresses are merged: visitor accounts and shop addresses that hold an ERP id belonging to
 * someone else. Each move takes the next free id read at that moment, rewrites what refers to the
 * old id and logs one line. The shop's own counters are also pushed past the ERP's ranges. The
 * clientesweb or clientesenvioweb staging table must be loaded before the function that reads it
 * runs.
 */
#include "customers/AccountSeparation.h"
#include "staging/CustomerReferences.h"

#include "clients/store/StoreDb.h"
#include "clients/store/StoreStatement.h"
#include "form/Form.h"

#include <QSet>

namespace brivon {

namespace {

// Names of the shop's tables in lower case, so that a reference to a table this shop lacks is
// skipped.
QSet<QString> tablasDeLaTienda(StoreDb& store) {
    QSet<QString> tablas;
    const StoreResult rows = store.query(QStringLiteral("show tables"));
    for (int r = 0; r < rows.rowCount(); ++r) tablas.insert(rows.value(r, 0).toString().toLower());
    return tablas;
}

// The first value the query returns, 0 when it returns no row.
qint64 valor(StoreDb& store, const QString& sql) {
    const StoreResult rows = store.query(sql);
    return rows.rowCount() > 0 ? rows.value(0, 0).toLongLong() : 0;
}

void exec(StoreDb& store, const QString& sql, const QList<std::pair<QString, QVariant>>& params) {
    StoreStatement st = store.prepare(sql);
    for (const auto& [nombre, v] : params) st.bind(nombre, v);
    st.execute();
}

// Moves the addresses that the select (address id, owner, ERP customer)
// names to fresh ids above every id in use and above the shop's own range.
void apartarDirecciones(Form& form, const QString& select) {
    StoreDb& store = form.store();
    const StoreResult rows = store.query(select);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const qint64 id = rows.value(r, 0).toLongLong();
        const qint64 duenno = rows.value(r, 1).toLongLong();
        // The maximum is read again for each address, so each move sees the ids given before it.
        // Example: a highest id of 2000000005 gives 2000000006, while a highest id of 1000000042
        // gives the floor, 2000000001.
        const qint64 nuevo = std::max(valor(store, QStringLiteral("select max(address_book_id) from address_book")) + 1,
                                      kPrimeraDireccionTienda + 1);
        // The address moves first; the owner's default address is then repointed only if it
        // pointed at the old id.
        exec(store, QStringLiteral("update address_book set address_book_id = :nuevo where address_book_id = :id"),
             {{QStringLiteral("nuevo"), nuevo}, {QStringLiteral("id"), id}});
        exec(store,
             QStringLiteral("update customers set customers_default_address_id = :nuevo where customers_id = "
                            ":duenno and customers_default_address_id = :id"),
             {{QStringLiteral("nuevo"), nuevo}, {QStringLiteral("duenno"), duenno}, {QStringLiteral("id"), id}});
        form.mmErrLog.addLine(QStringLiteral("La dirección %1 del cliente %2 de la tienda pasa al número %3: el ERP "
                                             "usa su número para una dirección del cliente %4.")
                                  .arg(id)
                                  .arg(duenno)
                                  .arg(nuevo)
                                  .arg(rows.value(r, 2).toString()));
    }
}

} // namespace

void apartarCuentasDeLaTienda(Form& form) {
    StoreDb& store = form.store();
    const StoreResult ajenas = store.query(
        QStringLiteral("select c.customers_id, c.customers_firstname, c.customers_lastname from customers c join "
                       "clientesweb w on w.codigo=c.customers_id where c.%1=0 order by c.customers_id")
            .arg(QLatin1String(kMarcaCuenta)));
    // Nothing to move, so the table list is not read.
    if (ajenas.rowCount() == 0) return;
    const QSet<QString> tablas = tablasDeLaTienda(store);
    for (int r = 0; r < ajenas.rowCount(); ++r) {
        const qint64 id = ajenas.value(r, 0).toLongLong();
        // Both shop customers and staged ERP ids count, so the new id clashes with neither.
        // Example: customers up to 5120 and staged codes up to 7300 give 7301.
        const qint64 nuevo = std::max(valor(store, QStringLiteral("select max(customers_id) from customers")),
                                      valor(store, QStringLiteral("select max(codigo) from clientesweb"))) +
                             1;
        // Each reference in kReferenciasCliente whose table exists is rewritten to the new id.
        for (const ReferenciaCliente& ref : kReferenciasCliente) {
            if (!tablas.contains(QLatin1String(ref.tabla))) continue;
            exec(store,
                 QStringLiteral("update %1 set %2 = :nuevo where %2 = :id")
                     .arg(QLatin1String(ref.tabla), QLatin1String(ref.columna)),
                 {{QStringLiteral("nuevo"), nuevo}, {QStringLiteral("id"), id}});
        }
        form.mmErrLog.addLine(QStringLiteral("La cuenta %1 de la tienda (\"%2 %3\") es de un alta en la tienda, "
                                             "no del cliente %1 del ERP: pasa al número %4.")
                                  .arg(id)
                                  .arg(ajenas.value(r, 1).toString(), ajenas.value(r, 2).toString())
                                  .arg(nuevo));
    }
}

void apartarDireccionesPrincipales(Form& form) {
    // Addresses whose id is a staged main address id but whose owner is not that ERP customer.
    apartarDirecciones(form,
                       QStringLiteral("select a.address_book_id, a.customers_id, w.codigo from address_book a join "
                                      "clientesweb w on w.codigo_direnv=a.address_book_id where "
                                      "a.customers_id<>w.codigo order by a.address_book_id"));
}

void apartarDireccionesDeEnvio(Form& form) {
    // Addresses whose id is a staged delivery address id but whose owner is not that address's
    // customer.
    apartarDirecciones(form, QStringLiteral("select a.address_book_id, a.customers_id, e.cliente from address_book a "
                                            "join clientesenvioweb e on e.codigo=a.address_book_id where "
                                            "a.customers_id<>e.cliente order by a.address_book_id"));
}

void reservarNumeracionTienda(Form& form) {
    StoreDb& store = form.store();
    struct Tabla {
        const char* tabla;
        const char* columna;
        qint64 desde;
        const char* vacia; // what only the placeholder row looks like
    };
    const Tabla tablas[] = {{"customers", "customers_id", kPrimerClienteTienda, "customers_email_address=''"},
                            {"address_book", "address_book_id", kPrimeraDireccionTienda, "customers_id=0"}};
    for (const Tabla& t : tablas) {
        const QString tabla = QLatin1String(t.tabla), columna = QLatin1String(t.columna);
        // A row already above the start means the table numbers past it, so it is left alone.
        if (valor(store, QStringLiteral("select count(*) from %1 where %2 > %3").arg(tabla, columna).arg(t.desde)) > 0)
            continue;
        // The other columns take their defaults. A placeholder left by a run
        // that failed in between (tables without transactions) goes next time.
        store.exec(QStringLiteral("insert ignore into %1 (%2) values (%3)").arg(tabla, columna).arg(t.desde));
        // The delete matches only a row that still looks like the placeholder, so a real row with
        // the starting id is kept.
        store.exec(QStringLiteral("delete from %1 where %2 = %3 and %4")
                       .arg(tabla, columna)
                       .arg(t.desde)
                       .arg(QLatin1String(t.vacia)));
    }
}

} // namespace brivon
