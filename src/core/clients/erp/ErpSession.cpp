#include "ErpSession.h"

#include "util/BlockingCall.h"
#include "util/Errors.h"

#include "ErpCharsets.h"
#include "ErpServerVersion.h"

#include <ibase.h>

#include <QSet>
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
    if (!utf8.hasError()) return out;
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
    : master_(Firebird::fb_get_master_interface()), util_(master_->getUtilInterface()),
      provider_(master_->getDispatcher()), watchdog_(master_) {}

Session::~Session() {
    try {
        close();
    } catch (const Error&) {
        // Nothing left to tell: the owner is gone.
    }
    provider_->release();
}

void Session::fail(const QString& message) const { throw ErpError(message); }

// A limit of zero or less means the default, never "no limit".
std::chrono::seconds Session::statementLimit() const {
    return std::chrono::seconds(params_.statementTimeoutSec > 0 ? params_.statementTimeoutSec : 600);
}

void Session::open(const ErpParams& params) {
    if (disposed_) fail(QStringLiteral("La conexión con Brivon ya no existe"));
    close();
    params_ = params;
    if (params_.connectTimeoutSec <= 0) params_.connectTimeoutSec = 15;
    hasParams_ = true;

    const QString asked = params.charset.trimmed();
    // The ERP's own set is the first guess; a database whose columns need
    // another path is attached again with it.
    QString charset = asked.isEmpty() ? QStringLiteral("WIN1252") : asked;
    attachment_ = attach(charset);
    ++generation_;
    try {
        serverVersion_ = readServerVersion();
        if (const QString tooOld = serverTooOld(serverVersion_); !tooOld.isEmpty()) throw ErpServerTooOld(tooOld);
        readColumnSets();
    } catch (const Error&) {
        close();
        throw;
    }
    if (asked.isEmpty()) {
        QStringList sets;
        for (auto it = columnSets_.cbegin(); it != columnSets_.cend(); ++it) sets.append(it.value());
        QString wanted;
        try {
            wanted = connectionCharsetFor(sets, databaseCharset());
        } catch (const Error&) {
            close();
            throw;
        }
        if (wanted != charset) {
            const auto version = serverVersion_;
            const auto columns = columnSets_;
            close();
            charset = wanted;
            attachment_ = attach(charset);
            ++generation_;
            serverVersion_ = version;
            columnSets_ = columns;
        }
    }
    charset_ = charset;
}

QString Session::columnCharset(const QString& table, const QString& column) const {
    return columnSets_.value(table.trimmed().toUpper() + u'.' + column.trimmed().toUpper());
}

// The text columns of the tables named in the parameters (every user table
// when none is named) with the set each is stored in.
void Session::readColumnSets() {
    static const char kSql[] =
        "select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name), "
        "trim(coalesce(cs.rdb$character_set_name, 'NONE')) "
        "from rdb$relation_fields rf "
        "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "left join rdb$character_sets cs on cs.rdb$character_set_id = f.rdb$character_set_id "
        "where coalesce(r.rdb$system_flag, 0) = 0 "
        "and (f.rdb$field_type in (14, 37) or (f.rdb$field_type = 261 and f.rdb$field_sub_type = 1))";
    QSet<QString> tables;
    for (const QString& t : params_.charsetTables) tables.insert(t.trimmed().toUpper());
    columnSets_.clear();
    for (const QStringList& row : systemRows(kSql, 2)) {
        if (!tables.isEmpty() && !tables.contains(row[0].section(u'.', 0, 0))) continue;
        columnSets_.insert(row[0], row[1].isEmpty() ? QStringLiteral("NONE") : row[1]);
    }
}

QString Session::databaseCharset() {
    static const char kSql[] = "select coalesce(trim(rdb$character_set_name), 'NONE') from rdb$database";
    const QList<QStringList> rows = systemRows(kSql, 1);
    const QString name = rows.isEmpty() ? QString() : rows.first().value(0).trimmed();
    return name.isEmpty() ? QStringLiteral("NONE") : name;
}

// The server's own version text ("LI-V3.0.11.33703 Firebird 3.0"); empty
// when the server does not say (not a Firebird server).
QString Session::readServerVersion() {
    const unsigned char items[] = {isc_info_firebird_version, isc_info_end};
    unsigned char buffer[1024] = {};
    call([&](Firebird::CheckStatusWrapper* st) {
        attachment_->getInfo(st, sizeof items, items, sizeof buffer, buffer);
    });
    // item, length (2 bytes), count, then each text as length (1 byte) and bytes
    if (buffer[0] != isc_info_firebird_version) return {};
    const unsigned total = buffer[1] | (unsigned(buffer[2]) << 8);
    if (total < 2 || total + 3 > sizeof buffer || buffer[3] == 0) return {};
    const unsigned length = buffer[4];
    if (length + 2 > total) return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(buffer + 5), length);
}

// Runs one select on the system tables in a transaction of its own and
// returns its first `columns` columns as text; every column must be text.
QList<QStringList> Session::systemRows(const char* sql, int columns) {
    static const unsigned char kReadTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                             isc_tpb_rec_version, isc_tpb_nowait};
    Firebird::ITransaction* transaction = call([&](Firebird::CheckStatusWrapper* st) {
        return attachment_->startTransaction(st, sizeof(kReadTpb), kReadTpb);
    });
    QList<QStringList> rows;
    Firebird::IStatement* statement = nullptr;
    Firebird::IMessageMetadata* meta = nullptr;
    Firebird::IResultSet* cursor = nullptr;
    const auto cleanUp = [&] {
        Status status(master_);
        if (cursor) {
            cursor->close(status.get());
            if (status.failed()) cursor->release();
        }
        if (meta) meta->release();
        if (statement) {
            statement->free(status.get());
            if (status.failed()) statement->release();
        }
        transaction->rollback(status.get());
        if (status.failed()) transaction->release();
    };
    try {
        statement = call([&](Firebird::CheckStatusWrapper* st) {
            return attachment_->prepare(st, transaction, 0, sql, 1, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        });
        meta = call([&](Firebird::CheckStatusWrapper* st) { return statement->getOutputMetadata(st); });
        Status status(master_);
        const unsigned length = meta->getMessageLength(status.get());
        struct Column {
            unsigned type, offset, nullOffset, length;
        };
        std::vector<Column> layout;
        for (int i = 0; i < columns; ++i) {
            const auto n = static_cast<unsigned>(i);
            layout.push_back({meta->getType(status.get(), n) & ~1u, meta->getOffset(status.get(), n),
                              meta->getNullOffset(status.get(), n), meta->getLength(status.get(), n)});
        }
        std::vector<unsigned char> buffer(length);
        cursor = call([&](Firebird::CheckStatusWrapper* st) {
            return statement->openCursor(st, transaction, nullptr, nullptr, meta, 0);
        });
        while (call([&](Firebird::CheckStatusWrapper* st) { return cursor->fetchNext(st, buffer.data()); }) ==
               Firebird::IStatus::RESULT_OK) {
            QStringList row;
            for (const Column& c : layout) {
                ISC_SHORT isNull = 0;
                std::memcpy(&isNull, buffer.data() + c.nullOffset, sizeof isNull);
                const char* data = reinterpret_cast<const char*>(buffer.data() + c.offset);
                QString value;
                if (isNull) {
                } else if (c.type == SQL_VARYING) {
                    ISC_USHORT n;
                    std::memcpy(&n, data, sizeof(n));
                    value = QString::fromLatin1(data + sizeof(n), n);
                } else if (c.type == SQL_TEXT) {
                    value = QString::fromLatin1(data, static_cast<qsizetype>(c.length));
                }
                row.append(value.trimmed());
            }
            rows.append(row);
        }
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
    return rows;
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
                if (late.failed()) attachment->release();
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
        if (!finished) job->abandoned = true;
    });
    std::unique_lock lock(job->mutex);
    if (!finished) {
        fail(QStringLiteral("La base de datos de Brivon no ha respondido en %1 segundos (%2)")
                 .arg(params_.connectTimeoutSec + 5)
                 .arg(params.database));
    }
    if (!job->attachment) fail(job->error);
    return job->attachment;
}

void Session::ensureOpen() {
    if (disposed_) fail(QStringLiteral("La conexión con Brivon ya no existe"));
    if (attachment_) return;
    if (!hasParams_) fail(QStringLiteral("No hay conexión con la base de datos de Brivon"));
    open(params_);
}

void Session::dispose() { disposed_ = true; }

void Session::close() {
    if (!attachment_) return;
    closeCursors();
    for (SessionClient* client : clients_) client->release();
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
        if (!lost_) qWarning("ERP detach failed: %s", qUtf8Printable(status.text(util_)));
        attachment_->release();
    }
    attachment_ = nullptr;
    lost_ = false;
    lostText_.clear();
    ++generation_;
}

void Session::startIfNeeded() {
    ensureOpen();
    if (transaction_) return;
    transaction_ =
        call([&](Firebird::CheckStatusWrapper* st) { return attachment_->startTransaction(st, sizeof(kTpb), kTpb); });
}

void Session::commit() { endTransaction(true); }

void Session::rollback() { endTransaction(false); }

void Session::endTransaction(bool commit) {
    if (!transaction_) return;
    closeCursors();
    try {
        call([&](Firebird::CheckStatusWrapper* st) {
            if (commit) transaction_->commit(st);
            else transaction_->rollback(st);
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
    if (!transaction_) return;
    call([&](Firebird::CheckStatusWrapper* st) { transaction_->commitRetaining(st); });
}

void Session::rollbackRetaining() {
    if (!transaction_) return;
    call([&](Firebird::CheckStatusWrapper* st) { transaction_->rollbackRetaining(st); });
}

void Session::closeCursors() noexcept {
    for (SessionClient* client : clients_) client->closeCursor();
}

void Session::finishCall(Status& status, const QString& context) {
    const bool timedOut = watchdog_.disarm();
    if (status.failed()) {
        QString message = status.text(util_);
        if (timedOut)
            message +=
                QStringLiteral("\nLa llamada ha superado el límite de %1 segundos").arg(statementLimit().count());
        if (status.attachmentLost()) markLost(message);
        if (!context.isEmpty()) message = context + u'\n' + message;
        fail(message);
    }
    if (timedOut) clearPendingCancel();
}

// A server that has shut the attachment down may still leave its side of the
// connection open and never answer the next request (seen with Firebird 3
// after an administrator's kill), so the client's side is closed here: every
// later call fails at once instead of waiting for the statement limit, and the
// detach in close() only lets go of the handles.
void Session::markLost(const QString& serverText) {
    lost_ = true;
    lostText_ = serverText;
    if (!attachment_) return;
    Status status(master_);
    attachment_->cancelOperation(status.get(), fb_cancel_abort);
}

void Session::failLost(const QString& context) const {
    QString message =
        QStringLiteral("Se ha perdido la conexión con la base de datos de Brivon; vuelva a conectar.\n") + lostText_;
    if (!context.isEmpty()) message = context + u'\n' + message;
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
