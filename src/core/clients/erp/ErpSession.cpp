#include "ErpSession.h"

#include "util/BlockingCall.h"
#include "util/Errors.h"

#include <ibase.h>

#include <QStringDecoder>
#include <QtGlobal>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brivon::erp {

namespace {

// Read committed, record versions, no waiting on locks, read and write.
const unsigned char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                              isc_tpb_nowait};

QString fromServer(const char* text) {
    const QByteArray bytes(text);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString out = utf8(bytes);
    if (!utf8.hasError())
        return out;
    return QString::fromLatin1(bytes);
}

// The attachment is made on its own thread, so that a server that takes the
// connection and never answers cannot hold the program beyond the connect
// time limit; a late attachment is detached by that thread.
struct AttachJob {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    Firebird::IAttachment* attachment = nullptr;
    QString error;
};

} // namespace

QString Status::text(Firebird::IUtil* util) const {
    char buffer[4096];
    util->formatStatus(buffer, sizeof(buffer), &wrapper_);
    QString out = fromServer(buffer).trimmed();
    return out.isEmpty() ? QStringLiteral("Error desconocido del cliente de Firebird") : out;
}

bool Status::attachmentLost() const {
    // The vector is a list of (kind, value) pairs, strings with a length
    // taking one more slot; the error codes are the isc_arg_gds entries.
    const intptr_t* v = wrapper_.getErrors();
    for (int i = 0; v && v[i] != isc_arg_end;) {
        if (v[i] == isc_arg_gds) {
            switch (v[i + 1]) {
            case isc_att_shutdown:
            case isc_shutdown:
            case isc_bad_db_handle:
            case isc_conn_lost:
            case isc_lost_db_connection:
            case isc_network_error:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_net_server_shutdown:
                return true;
            default:
                break;
            }
        }
        i += v[i] == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

Session::Session()
    : master_(Firebird::fb_get_master_interface()),
      util_(master_->getUtilInterface()),
      provider_(master_->getDispatcher()),
      watchdog_(master_) {}

Session::~Session() {
    try {
        close();
    } catch (const Error&) {
        // Nothing left to tell: the owner is gone.
    }
    provider_->release();
}

void Session::fail(const QString& message) const {
    throw ErpError(message);
}

// A limit of zero or less means the default, never "no limit".
std::chrono::seconds Session::statementLimit() const {
    return std::chrono::seconds(params_.statementTimeoutSec > 0 ? params_.statementTimeoutSec : 600);
}

// The sets whose texts the program decodes byte for byte; with one of them
// as the database's default, the connection uses it and the server converts
// nothing (converting every text to UTF8 costs the server most of a select's
// time). Any other default needs UTF8.
QString connectionCharsetFor(const QString& databaseDefault) {
    const QString name = databaseDefault.trimmed().toUpper();
    if (name == u"WIN1252" || name == u"ISO8859_1" || name == u"NONE")
        return name;
    return QStringLiteral("UTF8");
}

void Session::open(const ErpParams& params) {
    if (disposed_)
        fail(QStringLiteral("La conexión con Brivon ya no existe"));
    close();
    params_ = params;
    if (params_.connectTimeoutSec <= 0)
        params_.connectTimeoutSec = 15;
    hasParams_ = true;

    const QString asked = params.charset.trimmed();
    // The ERP's own set is the first guess; a database with another default
    // is attached again with the set it needs.
    QString charset = asked.isEmpty() ? QStringLiteral("WIN1252") : asked;
    attachment_ = attach(charset);
    ++generation_;
    if (asked.isEmpty()) {
        QString wanted;
        try {
            wanted = connectionCharsetFor(databaseCharset());
        } catch (const Error&) {
            close();
            throw;
        }
        if (wanted != charset) {
            close();
            charset = wanted;
            attachment_ = attach(charset);
            ++generation_;
        }
    }
    charset_ = charset;
}

QString Session::databaseCharset() {
    static const char kSql[] =
        "select coalesce(trim(rdb$character_set_name), 'NONE') from rdb$database";
    static const unsigned char kReadTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                             isc_tpb_rec_version, isc_tpb_nowait};
    Firebird::ITransaction* transaction = call([&](Firebird::CheckStatusWrapper* st) {
        return attachment_->startTransaction(st, sizeof(kReadTpb), kReadTpb);
    });
    QString name;
    Firebird::IStatement* statement = nullptr;
    Firebird::IMessageMetadata* meta = nullptr;
    Firebird::IResultSet* cursor = nullptr;
    const auto cleanUp = [&] {
        Status status(master_);
        if (cursor) {
            cursor->close(status.get());
            if (status.failed())
                cursor->release();
        }
        if (meta)
            meta->release();
        if (statement) {
            statement->free(status.get());
            if (status.failed())
                statement->release();
        }
        transaction->rollback(status.get());
        if (status.failed())
            transaction->release();
    };
    try {
        statement = call([&](Firebird::CheckStatusWrapper* st) {
            return attachment_->prepare(st, transaction, 0, kSql, 1, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        });
        meta = call([&](Firebird::CheckStatusWrapper* st) { return statement->getOutputMetadata(st); });
        Status status(master_);
        const unsigned length = meta->getMessageLength(status.get());
        const unsigned type = meta->getType(status.get(), 0) & ~1u;
        const unsigned offset = meta->getOffset(status.get(), 0);
        const unsigned fieldLength = meta->getLength(status.get(), 0);
        std::vector<unsigned char> buffer(length);
        cursor = call([&](Firebird::CheckStatusWrapper* st) {
            return statement->openCursor(st, transaction, nullptr, nullptr, meta, 0);
        });
        const int rc = call([&](Firebird::CheckStatusWrapper* st) { return cursor->fetchNext(st, buffer.data()); });
        if (rc == Firebird::IStatus::RESULT_OK) {
            const char* data = reinterpret_cast<const char*>(buffer.data() + offset);
            if (type == SQL_VARYING) {
                ISC_USHORT n;
                std::memcpy(&n, data, sizeof(n));
                name = QString::fromLatin1(data + sizeof(n), n);
            } else if (type == SQL_TEXT) {
                name = QString::fromLatin1(data, static_cast<qsizetype>(fieldLength));
            }
        }
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("NONE") : name;
}

Firebird::IAttachment* Session::attach(const QString& charset) {
    const ErpParams& params = params_;
    Status status(master_);
    Firebird::IXpbBuilder* dpb = util_->getXpbBuilder(status.get(), Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertInt(status.get(), isc_dpb_sql_dialect, 1);
    dpb->insertString(status.get(), isc_dpb_user_name, params.user.toUtf8().constData());
    dpb->insertString(status.get(), isc_dpb_password, params.password.toUtf8().constData());
    dpb->insertString(status.get(), isc_dpb_lc_ctype, charset.toUtf8().constData());
    dpb->insertInt(status.get(), isc_dpb_connect_timeout, params_.connectTimeoutSec);
    dpb->insertTag(status.get(), isc_dpb_utf8_filename);
    if (status.failed()) {
        dpb->dispose();
        fail(status.text(util_));
    }
    const std::string dpbBytes(reinterpret_cast<const char*>(dpb->getBuffer(status.get())),
                               dpb->getBufferLength(status.get()));
    dpb->dispose();
    const std::string database = params.database.toUtf8().toStdString();

    auto job = std::make_shared<AttachJob>();
    Firebird::IMaster* master = master_;
    Firebird::IUtil* util = util_;
    Firebird::IProvider* provider = provider_;
    provider->addRef();
    std::thread([job, master, util, provider, database, dpbBytes] {
        Status st(master);
        Firebird::IAttachment* attachment =
            provider->attachDatabase(st.get(), database.c_str(), static_cast<unsigned>(dpbBytes.size()),
                                     reinterpret_cast<const unsigned char*>(dpbBytes.data()));
        const QString error = st.failed() ? st.text(util) : QString();
        std::unique_lock lock(job->mutex);
        if (job->abandoned) {
            lock.unlock();
            if (attachment) {
                Status late(master);
                attachment->detach(late.get());
                if (late.failed())
                    attachment->release();
            }
        } else {
            job->attachment = attachment;
            job->error = error;
            job->finished = true;
            job->done.notify_all();
        }
        provider->release();
    }).detach();

    // The client library applies the connect time limit itself; the margin
    // covers the steps after the TCP connection (authentication, attach).
    const auto limit = std::chrono::seconds(params_.connectTimeoutSec + 5);
    bool finished = false;
    runBlocking([&] {
        std::unique_lock lock(job->mutex);
        finished = job->done.wait_for(lock, limit, [&] { return job->finished; });
        if (!finished)
            job->abandoned = true;
    });
    std::unique_lock lock(job->mutex);
    if (!finished) {
        fail(QStringLiteral("La base de datos de Brivon no ha respondido en %1 segundos (%2)")
                 .arg(params_.connectTimeoutSec + 5)
                 .arg(params.database));
    }
    if (!job->attachment)
        fail(job->error);
    return job->attachment;
}

void Session::ensureOpen() {
    if (disposed_)
        fail(QStringLiteral("La conexión con Brivon ya no existe"));
    if (attachment_)
        return;
    if (!hasParams_)
        fail(QStringLiteral("No hay conexión con la base de datos de Brivon"));
    open(params_);
}

void Session::dispose() {
    disposed_ = true;
}

void Session::close() {
    if (!attachment_)
        return;
    closeCursors();
    for (SessionClient* client : clients_)
        client->release();
    if (transaction_ && !lost_) {
        try {
            commit();
        } catch (const Error&) {
            try {
                rollback();
            } catch (const Error&) {
                // The detach below ends what is left of it.
            }
        }
    }
    if (transaction_) {
        transaction_->release();
        transaction_ = nullptr;
    }
    Status status(master_);
    watchdog_.arm(attachment_, statementLimit());
    attachment_->detach(status.get());
    watchdog_.disarm();
    // A detach refused by the server (the attachment already shut down on its
    // side, the connection lost) still lets go of the client's handle: the
    // server drops what is left when it finds the connection gone, and the
    // next connect must not fail over the old one.
    if (status.failed()) {
        if (!lost_)
            qWarning("ERP detach failed: %s", qUtf8Printable(status.text(util_)));
        attachment_->release();
    }
    attachment_ = nullptr;
    lost_ = false;
    lostText_.clear();
    ++generation_;
}

void Session::startIfNeeded() {
    ensureOpen();
    if (transaction_)
        return;
    transaction_ = call([&](Firebird::CheckStatusWrapper* st) {
        return attachment_->startTransaction(st, sizeof(kTpb), kTpb);
    });
}

void Session::commit() {
    endTransaction(true);
}

void Session::rollback() {
    endTransaction(false);
}

void Session::endTransaction(bool commit) {
    if (!transaction_)
        return;
    closeCursors();
    try {
        call([&](Firebird::CheckStatusWrapper* st) {
            if (commit)
                transaction_->commit(st);
            else
                transaction_->rollback(st);
        });
    } catch (const Error&) {
        // A failed commit keeps the transaction for the rollback that follows;
        // a failed rollback leaves nothing to do with it (the server undoes it
        // when the attachment ends), so its handle goes.
        if (!commit) {
            transaction_->release();
            transaction_ = nullptr;
        }
        throw;
    }
    // The interface is released by a successful commit or rollback.
    transaction_ = nullptr;
}

void Session::commitRetaining() {
    if (!transaction_)
        return;
    call([&](Firebird::CheckStatusWrapper* st) { transaction_->commitRetaining(st); });
}

void Session::rollbackRetaining() {
    if (!transaction_)
        return;
    call([&](Firebird::CheckStatusWrapper* st) { transaction_->rollbackRetaining(st); });
}

void Session::closeCursors() noexcept {
    for (SessionClient* client : clients_)
        client->closeCursor();
}

void Session::finishCall(Status& status, const QString& context) {
    const bool timedOut = watchdog_.disarm();
    if (status.failed()) {
        QString message = status.text(util_);
        if (timedOut)
            message += QStringLiteral("\nLa llamada ha superado el límite de %1 segundos")
                           .arg(statementLimit().count());
        if (status.attachmentLost())
            markLost(message);
        if (!context.isEmpty())
            message = context + u'\n' + message;
        fail(message);
    }
    if (timedOut)
        clearPendingCancel();
}

// A server that has shut the attachment down may still leave its side of the
// connection open and never answer the next request (seen with Firebird 3
// after an administrator's kill), so the client's side is closed here: every
// later call fails at once instead of waiting for the statement limit, and the
// detach in close() only lets go of the handles.
void Session::markLost(const QString& serverText) {
    lost_ = true;
    lostText_ = serverText;
    if (!attachment_)
        return;
    Status status(master_);
    attachment_->cancelOperation(status.get(), fb_cancel_abort);
}

void Session::failLost(const QString& context) const {
    QString message = QStringLiteral("Se ha perdido la conexión con la base de datos de Brivon; vuelva a conectar.\n") + lostText_;
    if (!context.isEmpty())
        message = context + u'\n' + message;
    fail(message);
}

// The cancel may reach the server just after the call finished; it would then
// stop the next call. Disabling and enabling cancellation drops it.
void Session::clearPendingCancel() {
    Status status(master_);
    attachment_->cancelOperation(status.get(), fb_cancel_disable);
    attachment_->cancelOperation(status.get(), fb_cancel_enable);
}

} // namespace brivon::erp
