#include "clients/store/StoreDb.h"

#include <mutex>
#include <mysql.h>

#include "clients/store/CursorState.h"
#include "clients/store/NamedParams.h"
#include "clients/store/StoreTlsProbe.h"
#include "clients/store/StoreValue.h"
#include "util/BlockingCall.h"
#include "util/Errors.h"

namespace brivon {

namespace {

constexpr unsigned kDefaultPort = 3306;
// Long text values are never cut by the client.
constexpr unsigned long kMaxPacket = 1UL << 30;

// Modes that make double quotes delimit identifiers.
const QStringList& quoteIdentifierModes() {
    static const QStringList modes = {QStringLiteral("ANSI_QUOTES"), QStringLiteral("ANSI"),  QStringLiteral("DB2"),
                                      QStringLiteral("MAXDB"),       QStringLiteral("MSSQL"), QStringLiteral("ORACLE"),
                                      QStringLiteral("POSTGRESQL")};
    return modes;
}

// How long the server keeps the connection while the program is busy elsewhere.
constexpr unsigned kIdleTimeoutSec = 24 * 3600;

unsigned seconds(int value) { return value > 0 ? unsigned(value) : 1u; }

// "abcd..." -> "AB:CD:...", the form the client library pins a certificate by.
QByteArray colonHex(const QByteArray& hex) {
    QByteArray out;
    for (qsizetype i = 0; i < hex.size(); i += 2) out += (i ? ":" : "") + hex.mid(i, 2).toUpper();
    return out;
}

struct ResultFreer {
    void operator()(MYSQL_RES* result) const noexcept { mysql_free_result(result); }
};
using ResultHandle = std::unique_ptr<MYSQL_RES, ResultFreer>;

struct StatementCloser {
    void operator()(MYSQL_STMT* stmt) const noexcept { mysql_stmt_close(stmt); }
};

} // namespace

void detail::MysqlCloser::operator()(MYSQL* mysql) const noexcept { mysql_close(mysql); }

StoreDb::StoreDb() = default;
StoreDb::~StoreDb() { close(); }

MYSQL* StoreDb::handle() const {
    if (!mysql_) throw StoreError(QStringLiteral("No hay conexión con la base de datos de la tienda."));
    return mysql_.get();
}

void StoreDb::fail() const {
    throw StoreError(QString::fromUtf8(mysql_error(mysql_.get())), mysql_errno(mysql_.get()));
}

void StoreDb::open(const StoreParams& params) {
    close();
    static std::once_flag libraryReady;
    std::call_once(libraryReady, [] { mysql_library_init(0, nullptr, nullptr); });

    // Closed on every way out until the connection is made.
    std::unique_ptr<MYSQL, detail::MysqlCloser> owned(mysql_init(nullptr));
    MYSQL* m = owned.get();
    if (!m) throw StoreError(QStringLiteral("No se ha podido preparar la conexión a MySQL."));
    const unsigned connectTimeout = seconds(params.connectTimeoutSec);
    const unsigned readTimeout = seconds(params.readTimeoutSec);
    const unsigned writeTimeout = seconds(params.writeTimeoutSec);
    const my_bool reconnect = 0;
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    mysql_options(m, MYSQL_OPT_RECONNECT, &reconnect);
    mysql_options(m, MYSQL_OPT_MAX_ALLOWED_PACKET, &kMaxPacket);
    if (params.tcp || params.port != kDefaultPort) {
        // "localhost" means the local socket to the library; a typed port
        // only makes sense over TCP.
        const unsigned tcp = MYSQL_PROTOCOL_TCP;
        mysql_options(m, MYSQL_OPT_PROTOCOL, &tcp);
    }
    const bool localSocket =
        params.port == kDefaultPort && (params.host.isEmpty() || params.host == QStringLiteral("localhost"));
    QByteArray pinned;
    bool tls = false;
    if (!localSocket) {
        // The client library can either insist on TLS or go without it; the
        // probe tells which the server offers, and checks its certificate.
        std::optional<StoreTlsProbe> probe;
        runBlocking([&] { probe = probeStoreTls(params.host, params.port, int(connectTimeout), params.tls); });
        if (probe && probe->offered) {
            const CertificateCheck& check = probe->check;
            if (!check.accepted) {
                if (!check.seen)
                    throw StoreError(
                        QStringLiteral("Ha fallado TLS con el servidor de la base de datos: %1.").arg(check.problem));
                throw StoreUntrustedCertificate(
                    QStringLiteral("El certificado del servidor no es de confianza (%1); huella SHA-256 %2.")
                        .arg(check.problem, check.sha256),
                    check.sha256);
            }
            // The session must show the certificate just checked.
            pinned = colonHex(check.sha1Hex);
            tls = true;
        } else if (probe && params.tls.mode == TlsMode::Required) {
            throw StoreError(QStringLiteral("El servidor de la base de datos no ofrece TLS y se exige cifrado."));
        } else if (!probe && params.tls.mode == TlsMode::Required) {
            // The probe got no answer: the library tries on its own terms
            // and reports what went wrong in its words.
            tls = true;
        }
    }
    if (tls) {
        const my_bool on = 1;
        mysql_options(m, MYSQL_OPT_SSL_ENFORCE, &on);
        if (!pinned.isEmpty()) {
            mysql_options(m, MARIADB_OPT_TLS_PEER_FP, pinned.constData());
        } else {
            mysql_options(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
            if (!params.tls.caFile.isEmpty())
                mysql_options(m, MYSQL_OPT_SSL_CA, params.tls.caFile.toLocal8Bit().constData());
        }
    }

    const QByteArray host = params.host.toUtf8();
    const QByteArray user = params.user.toUtf8();
    const QByteArray password = params.password.toUtf8();
    const QByteArray database = params.database.toUtf8();
    // No CLIENT_FOUND_ROWS: affected rows are the rows actually changed.
    bool connected = false;
    runBlocking([&] {
        connected =
            mysql_real_connect(m, host.constData(), user.constData(), password.constData(),
                               database.isEmpty() ? nullptr : database.constData(), params.port, nullptr, 0) != nullptr;
    });
    if (!connected) {
        throw StoreError(QString::fromUtf8(mysql_error(m)), mysql_errno(m));
    }
    mysql_ = std::move(owned);
    encrypted_ = localSocket || tls;
    params_ = params;
    try {
        fitSqlMode();
        // The server may wait for a slow reader of a cursor, or for the rest
        // of a long statement, as long as this client waits for the server;
        // and it keeps an idle connection while the program reads a long
        // select elsewhere (the ERP), whatever the shop's own wait_timeout.
        run(QStringLiteral("SET SESSION net_write_timeout = %1, net_read_timeout = %2, wait_timeout = %3")
                .arg(qMax(60u, readTimeout))
                .arg(qMax(60u, writeTimeout))
                .arg(kIdleTimeoutSec));
    } catch (...) {
        close();
        throw;
    }
}

void StoreDb::fitSqlMode() {
    const QString current = query(QStringLiteral("SELECT @@SESSION.sql_mode")).value(0, 0).toString();
    QStringList modes = current.split(u',', Qt::SkipEmptyParts);
    const qsizetype before = modes.size();
    modes.removeIf([](const QString& m) { return quoteIdentifierModes().contains(m.trimmed().toUpper()); });
    if (modes.size() != before) run(QStringLiteral("SET SESSION sql_mode = '%1'").arg(modes.join(u',')));
}

void StoreDb::close() noexcept {
    if (auto cursor = cursor_.lock()) cursor->abandon();
    cursor_.reset();
    mysql_.reset();
    inTransaction_ = false;
}

void StoreDb::run(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    MYSQL* m = handle();
    int rc = 0;
    runBlocking([&] { rc = mysql_real_query(m, text.constData(), static_cast<unsigned long>(text.size())); });
    if (rc) fail();
}

// Results beyond the first (stored procedures) are read and dropped so the
// connection is ready for the next statement.
void StoreDb::discardResults() {
    MYSQL* m = mysql_.get();
    while (mysql_more_results(m)) {
        if (mysql_next_result(m) > 0) fail();
        const ResultHandle extra(mysql_store_result(m)); // dropped at once
    }
}

quint64 StoreDb::exec(const QString& sql) {
    run(sql);
    MYSQL* m = mysql_.get();
    quint64 affected = 0;
    if (mysql_field_count(m) > 0) {
        const ResultHandle result(mysql_store_result(m));
        if (!result) fail();
        affected = mysql_num_rows(result.get());
    } else {
        affected = mysql_affected_rows(m);
    }
    discardResults();
    return affected;
}

StoreResult StoreDb::query(const QString& sql) {
    run(sql);
    const ResultHandle owned(mysql_store_result(mysql_.get()));
    MYSQL_RES* result = owned.get();
    if (!result) {
        if (mysql_field_count(mysql_.get()) > 0) fail();
        discardResults();
        return {};
    }
    const unsigned count = mysql_num_fields(result);
    MYSQL_FIELD* fields = mysql_fetch_fields(result);
    QList<Row> rows;
    rows.reserve(qsizetype(mysql_num_rows(result)));
    while (MYSQL_ROW raw = mysql_fetch_row(result)) {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        Row row;
        row.reserve(count);
        for (unsigned i = 0; i < count; ++i) row << detail::fieldValue(fields[i], raw[i], lengths[i]);
        rows << row;
    }
    StoreResult out(detail::fieldNames(fields, count), rows);
    discardResults();
    return out;
}

StoreCursor StoreDb::cursor(const QString& sql) {
    run(sql);
    ResultHandle result(mysql_use_result(mysql_.get()));
    if (!result) {
        if (mysql_field_count(mysql_.get()) > 0) fail();
        discardResults();
        return {};
    }
    // From here the cursor's state frees the result.
    auto state = std::make_shared<detail::CursorState>(mysql_.get(), result.release());
    cursor_ = state;
    return StoreCursor(std::move(state));
}

StoreStatement StoreDb::prepare(const QString& sqlWithNamedParams) {
    const detail::PositionalSql positional = detail::toPositional(sqlWithNamedParams);
    std::unique_ptr<MYSQL_STMT, StatementCloser> owned(mysql_stmt_init(handle()));
    MYSQL_STMT* stmt = owned.get();
    if (!stmt) fail();
    const QByteArray text = positional.sql.toUtf8();
    if (mysql_stmt_prepare(stmt, text.constData(), static_cast<unsigned long>(text.size())))
        throw StoreError(QString::fromUtf8(mysql_stmt_error(stmt)), mysql_stmt_errno(stmt));
    if (mysql_stmt_param_count(stmt) != static_cast<unsigned long>(positional.names.size()))
        throw StoreError(QStringLiteral("La sentencia tiene %1 marcadores de parámetro y %2 parámetros con nombre.")
                             .arg(mysql_stmt_param_count(stmt))
                             .arg(positional.names.size()));
    // From here the statement closes it.
    return StoreStatement(owned.release(), positional.names);
}

void StoreDb::begin() {
    if (inTransaction_)
        throw StoreError(QStringLiteral("Ya hay una transacción abierta en la base de datos de la tienda."));
    run(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    run(QStringLiteral("START TRANSACTION"));
    inTransaction_ = true;
}

void StoreDb::commit() {
    inTransaction_ = false;
    run(QStringLiteral("COMMIT"));
}

void StoreDb::rollback() {
    inTransaction_ = false;
    run(QStringLiteral("ROLLBACK"));
}

void StoreDb::keepAlive() {
    MYSQL* m = handle();
    static constexpr char kSql[] = "DO 1";
    if (mysql_real_query(m, kSql, sizeof kSql - 1)) fail();
}

QString StoreDb::serverVersion() const {
    return mysql_ ? QString::fromUtf8(mysql_get_server_info(mysql_.get())) : QString();
}

} // namespace brivon
