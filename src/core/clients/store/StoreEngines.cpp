/*
 * Lists the current database's base tables whose engine reports no transaction support, in name
 * order. When `only` is given, the list is narrowed to those tables, with names compared
 * case-insensitively. Each engine is recorded once, in the order it is first seen.
 */
#include "clients/store/StoreEngines.h"

#include "clients/store/StoreDb.h"

#include <QSet>

namespace brivon {

NonTransactionalTables nonTransactionalTables(StoreDb& store, const QStringList& only) {
    QSet<QString> wanted;
    for (const QString& t : only) wanted.insert(t.toLower());
    const StoreResult r = store.query(
        QStringLiteral("select t.table_name, t.engine from information_schema.tables t "
                       "join information_schema.engines e on e.engine = t.engine "
                       "where t.table_schema = database() and t.table_type = 'BASE TABLE' and e.transactions = 'NO' "
                       "order by t.table_name"));
    NonTransactionalTables out;
    for (int row = 0; row < r.rowCount(); ++row) {
        const QString table = r.value(row, 0).toString();
        // An empty `only` keeps every table.
        if (!wanted.isEmpty() && !wanted.contains(table.toLower())) continue;
        out.tables << table;
        const QString engine = r.value(row, 1).toString();
        if (!out.engines.contains(engine)) out.engines << engine;
    }
    return out;
}

} // namespace brivon
