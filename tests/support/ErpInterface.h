#pragma once
// What the program may use of a customer's ERP: the tables with their
// columns, the procedures with their parameters and the functions listed in
// tests/fixtures/erp/interface.txt. ErpInterfaceWatch records what one ERP
// connection sends and names every identifier outside that list.
#include "clients/erp/ErpTrace.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace brivon {
class ErpDb;
}

namespace brivon::test {

struct ErpInterface {
    QMap<QString, QSet<QString>> tables;     // lower case
    QMap<QString, QSet<QString>> procedures; // upper case
    QSet<QString> functions;                 // lower case

    static const ErpInterface& load(); // the list beside the fixture
};

// One identifier a statement uses: a table, a column of one of the
// statement's tables ("table.column", or "?.column" when the statement does not
// say which), a function, or a procedure parameter ("PROCEDURE:PARAM").
struct ErpUse {
    enum class Kind { Table, Column, Function, Procedure, Parameter };
    Kind kind;
    QString table; // Column: the table or tables it may belong to
    QString name;
};

// The identifiers of one statement, found by reading its text: literals,
// parameters, keywords and aliases left out.
QList<ErpUse> erpUses(const QString& sql);
QList<ErpUse> erpUses(const ErpTraceEntry& entry);

// Why `use` is not in the list; empty when it is.
QString erpOutsideInterface(const ErpUse& use, const ErpInterface& list = ErpInterface::load());

class ErpInterfaceWatch {
public:
    void watch(ErpDb& erp);
    const QList<ErpTraceEntry>& sent() const { return sent_; }
    // One line per identifier outside the list, with the statement that used it.
    QStringList outside() const;
    // Every table, column, procedure and parameter the statements used.
    QSet<QString> used() const;

private:
    QList<ErpTraceEntry> sent_;
};

} // namespace brivon::test
