#pragma once
// The attachment and its single transaction, shared by the connection object
// and every statement made from it. Internal to the ERP access layer.
#include "ErpParams.h"
#include "ErpServerVersion.h"
#include "ErpTrace.h"
#include "ErpWatchdog.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <set>
#include <type_traits>

namespace brivon::erp {

// A status vector for one call.
class Status {
public:
    explicit Status(Firebird::IMaster* master) : status_(master->getStatus()), wrapper_(status_) {}
    ~Status() { status_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* get() { return &wrapper_; }
    bool failed() const { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    // The server's text of the failure, one message a line.
    QString text(Firebird::IUtil* util) const;
    // The failure says the attachment is gone (shut down by the server or an
    // administrator, the network lost): no later call on it can succeed.
    bool attachmentLost() const;

private:
    Firebird::IStatus* status_;
    mutable Firebird::CheckStatusWrapper wrapper_;
};

// Statements and cursors made on the session; they let go of their server
// objects when the transaction ends or the attachment closes.
class SessionClient {
public:
    virtual ~SessionClient() = default;
    virtual void closeCursor() noexcept = 0;
    virtual void release() noexcept = 0;
};

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Firebird::IMaster* master() const { return master_; }
    Firebird::IUtil* util() const { return util_; }

    void open(const ErpParams& params);
    void close();
    bool isOpen() const { return attachment_ != nullptr; }
    // A statement on a closed connection attaches again with the last
    // parameters, as the program's ERP components always did.
    void ensureOpen();
    // The owning connection object is gone: statements left over fail.
    void dispose();
    const ErpParams& params() const { return params_; }
    // The character set the attachment was made with (the one asked for, or
    // the one chosen from the sets of the columns read).
    const QString& charset() const { return charset_; }
    // The set a text column is stored in ("WIN1252", "UTF8" ...); empty for a
    // column that is not text or not among the tables the sets were read of.
    QString columnCharset(const QString& table, const QString& column) const;
    // The server's version as major * 100 + minor (300 for 3.0); 0 unknown.
    int serverVersion() const { return serverVersionNumber(serverVersion_); }
    // Counts attachments, so that statements know when to prepare again.
    quint64 generation() const { return generation_; }

    void startIfNeeded();
    bool inTransaction() const { return transaction_ != nullptr; }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    Firebird::IAttachment* attachment() const { return attachment_; }
    Firebird::ITransaction* transaction() const { return transaction_; }

    // The watcher of what is sent; kept across attachments.
    void setTrace(ErpTrace trace) { trace_ = std::move(trace); }
    void trace(const ErpTraceEntry& entry) const {
        if (trace_) trace_(entry);
    }

    void add(SessionClient* client) { clients_.insert(client); }
    void remove(SessionClient* client) { clients_.erase(client); }

    // Runs one call on the attachment under the statement time limit. A
    // failure throws ErpError with the server's text (context, when given,
    // goes in front of it on a line of its own).
    template <class F>
    auto call(F&& f, const QString& context = {}) {
        if (lost_) failLost(context);
        Status status(master_);
        watchdog_.arm(attachment_, statementLimit());
        if constexpr (std::is_void_v<decltype(f(status.get()))>) {
            f(status.get());
            finishCall(status, context);
        } else {
            auto result = f(status.get());
            finishCall(status, context);
            return result;
        }
    }

    [[noreturn]] void fail(const QString& message) const;
    std::chrono::seconds statementLimit() const;

private:
    // Attaches with the given connection character set, bounded by the
    // connect time limit.
    Firebird::IAttachment* attach(const QString& charset);
    // The database's default character set, "NONE" when it has none.
    QString databaseCharset();
    void readColumnSets();
    QString readServerVersion();
    QList<QStringList> systemRows(const char* sql, int columns);
    void finishCall(Status& status, const QString& context);
    void markLost(const QString& serverText);
    [[noreturn]] void failLost(const QString& context) const;
    void clearPendingCancel();
    void endTransaction(bool commit);
    void closeCursors() noexcept;

    Firebird::IMaster* master_;
    Firebird::IUtil* util_;
    Firebird::IProvider* provider_;
    Firebird::IAttachment* attachment_ = nullptr;
    Firebird::ITransaction* transaction_ = nullptr;
    ErpParams params_;
    QString charset_;
    QHash<QString, QString> columnSets_; // "TABLE.COLUMN" -> set
    QString serverVersion_;
    bool hasParams_ = false;
    bool disposed_ = false;
    // A call found the attachment gone: every later call fails at once with
    // that text until the session is closed or opened again.
    bool lost_ = false;
    QString lostText_;
    quint64 generation_ = 0;
    Watchdog watchdog_;
    std::set<SessionClient*> clients_;
    ErpTrace trace_;
};

} // namespace brivon::erp
