/*
 * Builds a private MariaDB database for each fixture object through the MySQL C API. The
 * constructor connects with multi-statement support, creates a uniquely named latin1 database and
 * loads the base shop script, then an optional add-on and an optional shape script; the destructor
 * drops the database. runScript, query and exec each send one text and then read every pending
 * result, because the connection takes no new query while results of a multi-statement text remain
 * unread. Server errors become std::runtime_error carrying the server's message.
 */
#include "support/StoreFixture.h"

#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>

#include <mysql.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace brivon::test {

namespace {

// Shared by all fixtures in the process; together with the pid it makes each name unique, e.g. the
// third fixture of pid 4120 gets brivon_t_4120_2, since fetch_add returns the value before
// incrementing.
std::atomic<int> databaseCounter{0};

// Reads mysql_error from the given handle, so it must run before anything else is sent on that
// connection.
[[noreturn]] void fail(const QString& what, MYSQL* conn) {
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(mysql_error(conn))).toStdString());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

// Every result of a multi-statement query must be read before the next query.
void drainResults(MYSQL* conn, const QString& what, qint64* lastAffected) {
    // Each result of the text is handled in turn: a result set is freed unread, a null result with
    // a nonzero field count means a result set failed to arrive, and otherwise the statement
    // changed rows, so lastAffected ends up holding the count of the last such statement.
    for (;;) {
        if (MYSQL_RES* res = mysql_store_result(conn)) {
            mysql_free_result(res);
        } else if (mysql_field_count(conn) != 0) {
            fail(what, conn);
        } else if (lastAffected) {
            *lastAffected = static_cast<qint64>(mysql_affected_rows(conn));
        }
        // -1 means no results remain, 0 means another is ready, and a positive value means a later
        // statement of the text failed.
        const int next = mysql_next_result(conn);
        if (next < 0) return;
        if (next > 0) fail(what, conn);
    }
}

} // namespace

QString storeFixturePath(const QString& fileName) { return QStringLiteral(BRIVON_FIXTURES_DIR "/store/") + fileName; }

StoreFixtureDb::StoreFixtureDb(StoreAddon addon, unsigned serverPort, StoreShape shape)
    : port_(serverPort ? serverPort : mysqlPort()) {
    name_ = QStringLiteral("brivon_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(databaseCounter.fetch_add(1));

    conn_ = mysql_init(nullptr);
    if (!conn_) throw std::runtime_error("mysql_init failed");
    // Options are set before mysql_real_connect; the timeouts are in seconds.
    const unsigned connectTimeout = 10;
    const unsigned ioTimeout = 120;
    mysql_options(conn_, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(conn_, MYSQL_OPT_READ_TIMEOUT, &ioTimeout);
    mysql_options(conn_, MYSQL_OPT_WRITE_TIMEOUT, &ioTimeout);
    mysql_options(conn_, MYSQL_SET_CHARSET_NAME, "utf8mb4");

    // The byte arrays must live through the connect call, which only receives pointers into them.
    const QByteArray h = host().toUtf8(), u = user().toUtf8(), p = password().toUtf8();
    // CLIENT_MULTI_STATEMENTS lets the create script and the fixture files send many statements in
    // one text.
    if (!mysql_real_connect(conn_, h.constData(), u.constData(), p.constData(), nullptr, port(), nullptr,
                            CLIENT_MULTI_STATEMENTS)) {
        const QString where = QStringLiteral("connecting to the test MariaDB at %1:%2 as %3 (scripts/services start)")
                                  .arg(host())
                                  .arg(port())
                                  .arg(user());
        const std::string message =
            QStringLiteral("%1: %2").arg(where, QString::fromUtf8(mysql_error(conn_))).toStdString();
        // The message is built before mysql_close, because mysql_error reads from the handle being
        // closed.
        mysql_close(conn_);
        conn_ = nullptr;
        throw std::runtime_error(message);
    }

    // A throwing constructor gets no destructor call, so this block drops the half-built database
    // and closes the connection itself before rethrowing.
    try {
        // A database left by a crashed process that had the same pid goes first.
        runScript(
            QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 CHARACTER SET latin1;").arg(name_).toUtf8(),
            QStringLiteral("creating %1").arg(name_));
        if (mysql_select_db(conn_, name_.toUtf8().constData()) != 0)
            fail(QStringLiteral("selecting %1").arg(name_), conn_);
        // Changing the session's default engine before any script runs makes every CREATE TABLE on
        // this connection use MyISAM.
        if (shape == StoreShape::MyIsam)
            runScript("SET SESSION default_storage_engine = MyISAM", QStringLiteral("choosing MyISAM"));
        loadSqlFile(storeFixturePath(QStringLiteral("oscommerce.sql")));
        // At most one add-on script is loaded, and only after the base schema it extends.
        if (addon == StoreAddon::Sppc) loadSqlFile(storeFixturePath(QStringLiteral("addon_sppc.sql")));
        else if (addon == StoreAddon::Xppp) loadSqlFile(storeFixturePath(QStringLiteral("addon_xppp.sql")));
        // The shape script runs last, after the base schema and any add-on it may alter.
        if (shape == StoreShape::EarlierVersion) loadSqlFile(storeFixturePath(QStringLiteral("earlier_version.sql")));
        // The files switch the session to utf8mb4 themselves; make sure of it.
        runScript("SET NAMES utf8mb4", QStringLiteral("setting the connection character set"));
    } catch (...) {
        mysql_query(conn_, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_).toUtf8().constData());
        mysql_close(conn_);
        conn_ = nullptr;
        throw;
    }
}

StoreFixtureDb::~StoreFixtureDb() {
    if (!conn_) return;
    // Errors are ignored here: a destructor cannot report them, and a database
    // left behind is dropped by the next process that gets the same pid.
    mysql_query(conn_, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_).toUtf8().constData());
    mysql_close(conn_);
}

QString StoreFixtureDb::host() const { return mysqlHost(); }
unsigned StoreFixtureDb::port() const { return port_; }
QString StoreFixtureDb::user() const { return mysqlUser(); }
QString StoreFixtureDb::password() const { return mysqlPassword(); }

void StoreFixtureDb::runScript(const QByteArray& sql, const QString& what) {
    // The length is passed explicitly, so the script is sent as its exact bytes and needs no
    // terminating zero.
    if (mysql_real_query(conn_, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) fail(what, conn_);
    drainResults(conn_, what, nullptr);
}

void StoreFixtureDb::loadSqlFile(const QString& path) {
    runScript(readFile(path), QStringLiteral("loading %1").arg(path));
}

QList<QStringList> StoreFixtureDb::query(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(conn_, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        fail(QStringLiteral("query \"%1\"").arg(sql), conn_);
    MYSQL_RES* res = mysql_store_result(conn_);
    // A null result with zero fields is a statement that returns no rows, such as an UPDATE; a
    // null result with fields means the rows failed to arrive.
    if (!res) {
        if (mysql_field_count(conn_) != 0) fail(QStringLiteral("query \"%1\"").arg(sql), conn_);
        drainResults(conn_, sql, nullptr);
        return {};
    }
    QList<QStringList> rows;
    const unsigned columns = mysql_num_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        // row[i] is null only for SQL NULL, and the lengths give each value's exact byte count.
        const unsigned long* lengths = mysql_fetch_lengths(res);
        QStringList values;
        values.reserve(columns);
        for (unsigned i = 0; i < columns; ++i) {
            // QStringLiteral("") is a non-null empty string, so a test can tell an empty value
            // from NULL.
            if (!row[i]) values.append(QString());
            else if (lengths[i] == 0) values.append(QStringLiteral(""));
            else values.append(QString::fromUtf8(row[i], static_cast<qsizetype>(lengths[i])));
        }
        rows.append(values);
    }
    mysql_free_result(res);
    // Further results only exist for multi-statement texts; they are dropped.
    const int next = mysql_next_result(conn_);
    // Uses the same next-result codes as drainResults: a positive value means a later statement
    // failed, and 0 means more results still have to be read.
    if (next > 0) fail(QStringLiteral("query \"%1\"").arg(sql), conn_);
    if (next == 0) drainResults(conn_, sql, nullptr);
    return rows;
}

qint64 StoreFixtureDb::exec(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(conn_, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        fail(QStringLiteral("statement \"%1\"").arg(sql), conn_);
    // Stays 0 when no statement reports a change count, e.g. a text made only of SELECTs.
    qint64 affected = 0;
    drainResults(conn_, QStringLiteral("statement \"%1\"").arg(sql), &affected);
    return affected;
}

} // namespace brivon::test
