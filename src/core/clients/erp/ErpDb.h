#pragma once
// The connection to the ERP's Firebird database: one attachment in SQL
// dialect 1 and its single transaction (read committed, record versions, no
// waiting on locks), started on demand by the first statement. Every failure
// throws ErpError with the server's text. Each call that can wait is bounded:
// attaching by ErpParams::connectTimeoutSec, every other call by
// ErpParams::statementTimeoutSec (a watchdog cancels it on the server, and
// aborts it a few seconds later when the server does not answer the cancel).
// A call that finds the attachment gone (shut down, connection lost) ends it on
// the client's side too: later calls fail at once until open() or close().
#include "ErpParams.h"
#include "ErpProcedure.h"
#include "ErpQuery.h"
#include "ErpTrace.h"

#include <memory>

namespace brivon {

namespace erp {
class Session;
} // namespace erp

class ErpDb {
public:
    ErpDb();
    ~ErpDb();
    ErpDb(const ErpDb&) = delete;
    ErpDb& operator=(const ErpDb&) = delete;

    // Attaches; an open connection is closed first. Statements made later on
    // a closed connection attach again with these parameters.
    void open(const ErpParams& params);
    // Commits the transaction (rolls it back when the commit fails) and detaches.
    // A detach the server refuses (the attachment already dead) is logged and
    // the handles are released all the same.
    void close();
    bool isOpen() const;
    const ErpParams& params() const;
    // The connection's character set while open (see ErpParams::charset).
    QString charset() const;
    // The set a text column of one of ErpParams::charsetTables is stored in
    // ("WIN1252", "UTF8" ...); empty when unknown. Known while open.
    QString columnCharset(const QString& table, const QString& column) const;

    void startIfNeeded();
    bool inTransaction() const;
    // Commit and rollback end the transaction and close open cursors; the
    // retaining forms keep both (the next statement runs in the same context).
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    ErpQuery query(const QString& sql);
    ErpProcedure procedure(const QString& name);
    // Runs one statement with no parameters; returns the rows affected.
    qint64 execute(const QString& sql);

    // Sees every statement and procedure call made from this connection from
    // now on (an empty function stops it).
    void setTrace(ErpTrace trace);

private:
    std::shared_ptr<erp::Session> session_;
};

} // namespace brivon
