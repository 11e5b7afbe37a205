/*
 * Every call is forwarded to one erp::Session, created together with the object and held by shared
 * pointer. Queries and procedures are built from that same pointer, so they run on this
 * connection's attachment and transaction.
 */
#include "ErpDb.h"

#include "ErpSession.h"
#include "util/Errors.h"

namespace brivon {

ErpDb::ErpDb() : session_(std::make_shared<erp::Session>()) {}

// An Error thrown by close is swallowed so that the destructor itself never throws; dispose runs
// in every case.
ErpDb::~ErpDb() {
    try {
        session_->close();
    } catch (const Error&) {
        // The attachment is released either way.
    }
    session_->dispose();
}

void ErpDb::open(const ErpParams& params) { session_->open(params); }

void ErpDb::close() { session_->close(); }

bool ErpDb::isOpen() const { return session_->isOpen(); }

const ErpParams& ErpDb::params() const { return session_->params(); }

QString ErpDb::charset() const { return session_->charset(); }

QString ErpDb::columnCharset(const QString& table, const QString& column) const {
    return session_->columnCharset(table, column);
}

void ErpDb::startIfNeeded() { session_->startIfNeeded(); }

bool ErpDb::inTransaction() const { return session_->inTransaction(); }

void ErpDb::commit() { session_->commit(); }

void ErpDb::commitRetaining() { session_->commitRetaining(); }

void ErpDb::rollback() { session_->rollback(); }

void ErpDb::rollbackRetaining() { session_->rollbackRetaining(); }

ErpQuery ErpDb::query(const QString& sql) { return ErpQuery(session_, sql); }

ErpProcedure ErpDb::procedure(const QString& name) { return ErpProcedure(session_, name); }

// A temporary query runs the statement; its count of affected rows is returned, and the query is
// destroyed on return.
qint64 ErpDb::execute(const QString& sql) {
    ErpQuery q(session_, sql);
    return q.execute();
}

// The trace is taken by value and moved into the session.
void ErpDb::setTrace(ErpTrace trace) { session_->setTrace(std::move(trace)); }

} // namespace brivon
