#pragma once
// A fresh osCommerce shop database on the test MariaDB server, made from
// tests/fixtures/store/ for one test (or one suite) and dropped afterwards, so
// that tests never see each other's data.
#include <QList>
#include <QString>
#include <QStringList>

struct st_mysql;

namespace brivon::test {

// The store add-ons a shop may carry on top of the plain schema. Both define
// customers_groups, so a shop has at most one of them.
enum class StoreAddon { None, Sppc, Xppp };

// The shop's history: a fresh install on InnoDB, one installed when MyISAM was
// the server's default engine (every table MyISAM, also those created later
// on the fixture's own connection), or one prepared by an earlier version of
// the program (earlier_version.sql: its older column types).
enum class StoreShape { Fresh, MyIsam, EarlierVersion };

class StoreFixtureDb {
public:
    // Creates "brivon_t_<pid>_<n>" (latin1) and loads the shop into it; throws
    // std::runtime_error with the server's message when that fails.
    // serverPort 0: the plain test server; mysqlTlsPort() for the one with TLS.
    explicit StoreFixtureDb(StoreAddon addon = StoreAddon::None, unsigned serverPort = 0,
                            StoreShape shape = StoreShape::Fresh);
    explicit StoreFixtureDb(StoreShape shape, StoreAddon addon = StoreAddon::None) : StoreFixtureDb(addon, 0, shape) {}
    ~StoreFixtureDb();
    StoreFixtureDb(const StoreFixtureDb&) = delete;
    StoreFixtureDb& operator=(const StoreFixtureDb&) = delete;

    // Where the program under test should connect.
    const QString& name() const { return name_; }
    QString host() const;
    unsigned port() const;
    QString user() const;
    QString password() const;

    // Assertion helpers on an own utf8mb4 connection to the database. query()
    // gives SQL NULL as a null QString and an empty value as an empty one;
    // exec() gives the rows the (last) statement changed. Both throw
    // std::runtime_error on a server error.
    QList<QStringList> query(const QString& sql);
    qint64 exec(const QString& sql);

    // Runs every statement of an SQL file (e.g. a suite's own rows).
    void loadSqlFile(const QString& path);

private:
    void runScript(const QByteArray& sql, const QString& what);

    QString name_;
    unsigned port_ = 0;
    st_mysql* conn_ = nullptr;
};

// Path of a file under tests/fixtures/store/.
QString storeFixturePath(const QString& fileName);

} // namespace brivon::test
