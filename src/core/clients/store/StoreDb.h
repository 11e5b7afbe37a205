#pragma once
// The connection to the shop's MySQL/MariaDB database over MariaDB
// Connector/C. Every failure throws StoreError with the client library's own
// message and error number.
#include <QString>
#include <memory>

#include "clients/store/StoreCursor.h"
#include "clients/store/StoreParams.h"
#include "clients/store/StoreResult.h"
#include "clients/store/StoreStatement.h"

struct st_mysql;

namespace brivon {

namespace detail {
struct CursorState;
struct MysqlCloser {
    void operator()(st_mysql* mysql) const noexcept;
};
} // namespace detail

class StoreDb {
public:
    StoreDb();
    ~StoreDb();
    StoreDb(const StoreDb&) = delete;
    StoreDb& operator=(const StoreDb&) = delete;

    // Closes any earlier connection first. Text travels as utf8mb4; affected
    // rows count the rows changed (not the rows matched); no automatic
    // reconnect; the server's SQL mode, except that double quotes always
    // delimit strings. Over TCP, TLS as params.tls say: a server whose
    // certificate is not trusted throws StoreUntrustedCertificate before the
    // login; one without TLS is refused when TLS is required.
    void open(const StoreParams& params);
    // Never throws. A transaction still open is rolled back by the server.
    void close() noexcept;
    // From a successful open() until close(), even when the server has gone
    // away since (the next statement then reports it).
    bool isOpen() const { return mysql_ != nullptr; }
    // The open connection runs over TLS, or over the local socket, which
    // never leaves the machine.
    bool encrypted() const { return mysql_ != nullptr && encrypted_; }

    // Runs one statement; returns the rows it changed (for a select, the
    // number of rows it returned, which are dropped).
    quint64 exec(const QString& sql);
    // Runs a select and reads its whole result.
    StoreResult query(const QString& sql);
    // Runs a select whose rows are read as they arrive.
    StoreCursor cursor(const QString& sql);
    StoreStatement prepare(const QString& sqlWithNamedParams);

    // One transaction at a time, at READ COMMITTED. begin() throws when one
    // is already open; commit() and rollback() end it even when they fail.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    QString serverVersion() const;
    // What the open connection was made with (a second session to the same
    // shop opens with the same settings).
    const StoreParams& params() const { return params_; }

    // One trivial statement, sent straight from the calling thread: a thread
    // of its own may keep an otherwise idle session alive with it, as long as
    // nothing else uses this connection meanwhile.
    void keepAlive();

private:
    st_mysql* handle() const;
    void run(const QString& sql);
    void discardResults();
    void fitSqlMode();
    [[noreturn]] void fail() const;

    std::unique_ptr<st_mysql, detail::MysqlCloser> mysql_;
    bool inTransaction_ = false;
    bool encrypted_ = false;
    std::weak_ptr<detail::CursorState> cursor_;
    StoreParams params_;
};

} // namespace brivon
