#pragma once
// Which of the shop's tables keep no transactions. Shops installed when MyISAM
// was the server's default engine still have it: on such tables a rollback
// undoes nothing, so a failed run leaves what it wrote before the failure.
#include <QString>
#include <QStringList>

namespace brivon {

class StoreDb;

struct NonTransactionalTables {
    QStringList tables;  // in the order of their names
    QStringList engines; // the engines among them ("MyISAM", "Aria" ...)
    bool empty() const { return tables.isEmpty(); }
};

// The shop's base tables without transactions; with `only`, only those of the
// named tables (the ones a process writes).
NonTransactionalTables nonTransactionalTables(StoreDb& store, const QStringList& only = {});

} // namespace brivon
