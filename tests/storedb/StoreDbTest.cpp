/*
 * Tests StoreDb against the loopback server. They cover connection failures and their messages,
 * how a typed server text becomes a host and a port, the row counts exec returns, strict mode,
 * transactions and their isolation level, and the read timeout. Each TEST_F starts on an empty
 * scratch database through StoreDbTest.
 */
#include <QElapsedTimer>
#include <sys/socket.h>
#include <unistd.h>

#include "ScratchDatabase.h"
#include "support/LoopbackSocket.h"
#include "util/Errors.h"

namespace brivon::test {
namespace {

// A loopback port nobody listens on.
unsigned closedPort() {
    // Binding and then closing leaves a port that was free a moment ago and has no listener, so a
    // connection to it is refused.
    const LoopbackSocket socket = bindLoopback();
    ::close(socket.fd);
    return socket.port;
}

TEST(StoreDbConnect, FailuresCarryTheClientTextAndNeverThePassword) {
    struct Case {
        const char* what;
        StoreParams params;
        QString expected;
    };
    StoreParams wrongPassword = serverParams();
    wrongPassword.password = QStringLiteral("n0t-the-Pa55word");
    StoreParams unknownDatabase = serverParams(QStringLiteral("brivon_no_such_db"));
    StoreParams nobodyListens = serverParams();
    nobodyListens.port = closedPort();
    // A password is set even though no server answers, to check that a refused connection's
    // message does not echo it either.
    nobodyListens.password = QStringLiteral("s3cret-on-closed-port");

    const Case cases[] = {
        {"wrong password", wrongPassword, QStringLiteral("Access denied for user 'brivon_test'@")},
        {"unknown database", unknownDatabase, QStringLiteral("Unknown database 'brivon_no_such_db'")},
        {"nothing listening", nobodyListens, QStringLiteral("Can't connect to server on '127.0.0.1'")},
    };
    // For each case, the failure must be a StoreError carrying the client's text and a nonzero
    // code, and the object must stay closed so that later use throws instead of running on a dead
    // handle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreDb db;
        try {
            db.open(c.params);
            ADD_FAILURE() << "connected";
        } catch (const StoreError& e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << e.what();
            EXPECT_FALSE(e.message().contains(c.params.password)) << e.what();
            EXPECT_NE(e.code(), 0u);
        }
        EXPECT_FALSE(db.isOpen());
        EXPECT_THROW(db.exec(QStringLiteral("SELECT 1")), StoreError);
    }
}

TEST(StoreDbConnect, ServerTextSplitsIntoHostAndPort) {
    struct Case {
        QString text;
        QString host;
        unsigned port;
    };
    // Without a port, 3306 is used. Surrounding spaces are trimmed. Brackets are taken off an IPv6
    // address, and a bare IPv6 address is not split at its colons. 70000 is above 65535, and an
    // empty port after the colon is no number, so both texts stay whole.
    const Case cases[] = {
        {QStringLiteral("shop.example.com"), QStringLiteral("shop.example.com"), 3306},
        {QStringLiteral(" db.example:3307 "), QStringLiteral("db.example"), 3307},
        {QStringLiteral("[::1]:3310"), QStringLiteral("::1"), 3310},
        {QStringLiteral("[fe80::1]"), QStringLiteral("fe80::1"), 3306},
        {QStringLiteral("fe80::1"), QStringLiteral("fe80::1"), 3306},
        // Not a port: kept whole so the server's "unknown host" names it.
        {QStringLiteral("db.example:70000"), QStringLiteral("db.example:70000"), 3306},
        {QStringLiteral("db.example:"), QStringLiteral("db.example:"), 3306},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const StoreParams p = StoreParams::fromServerText(c.text, QStringLiteral("shop"), QStringLiteral("u"), {});
        EXPECT_EQ(p.host, c.host);
        EXPECT_EQ(p.port, c.port);
    }
    // "localhost:port" reaches a server on that TCP port, not the local socket.
    StoreParams p =
        StoreParams::fromServerText(QStringLiteral("localhost:%1").arg(mysqlPort()), {}, mysqlUser(), mysqlPassword());
    StoreDb db;
    db.open(p);
    EXPECT_TRUE(db.serverVersion().contains(QStringLiteral("MariaDB"))) << db.serverVersion().toStdString();
    // Even when the typed port is the usual one.
    p = StoreParams::fromServerText(QStringLiteral("localhost:3306"), {}, mysqlUser(), mysqlPassword());
    // A typed port forces TCP even when it is 3306, because a "localhost" host would otherwise use
    // the local socket.
    EXPECT_TRUE(p.tcp);
    p.connectTimeoutSec = 2;
    // Whether or not something listens on 3306, a failure must not mention a socket, which shows
    // TCP was tried.
    try {
        StoreDb other;
        other.open(p);
    } catch (const StoreError& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("socket"))) << e.what();
    }
}

TEST_F(StoreDbTest, ExecReportsChangedRowsNotMatchedRows) {
    db.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, qty INT) ENGINE=InnoDB"));
    EXPECT_EQ(db.exec(QStringLiteral("INSERT INTO t VALUES (1, 5), (2, 5), (3, 7)")), 3u);
    // Rows 1 and 2 already hold 5, so nothing changes and the count is 0. The next update changes
    // only row 3 (7 to 5), giving 1, and the delete then removes all three.
    EXPECT_EQ(db.exec(QStringLiteral("UPDATE t SET qty = 5 WHERE id IN (1, 2)")), 0u);
    EXPECT_EQ(db.exec(QStringLiteral("UPDATE t SET qty = 5")), 1u);
    EXPECT_EQ(db.exec(QStringLiteral("DELETE FROM t WHERE qty = 5")), 3u);
    // Double quotes delimit strings in the fixed statements.
    db.exec(QStringLiteral("INSERT INTO t VALUES (9, LENGTH(\"abc\"))"));
    // Column names are looked up regardless of case. LENGTH("abc") is 3.
    EXPECT_EQ(db.query(QStringLiteral("SELECT qty FROM t WHERE id = 9")).value(0, "QTY").toInt(), 3);
}

TEST_F(StoreDbTest, StrictModeRejectsBadValuesWithTheServerText) {
    db.exec(QStringLiteral("CREATE TABLE t (n INT NOT NULL) ENGINE=InnoDB"));
    try {
        db.exec(QStringLiteral("INSERT INTO t VALUES ('many')"));
        FAIL() << "accepted";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Incorrect integer value"))) << e.what();
        // 1366 is the server's error code for an incorrect value in a column.
        EXPECT_EQ(e.code(), 1366u);
    }
}

TEST_F(StoreDbTest, TransactionsCommitAndRollBackAtReadCommitted) {
    db.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB"));
    StoreDb other;
    other.open(scratch.params());
    const auto otherCount = [&] { return other.query(QStringLiteral("SELECT COUNT(*) FROM t")).value(0, 0).toInt(); };

    db.begin();
    EXPECT_TRUE(db.inTransaction());
    EXPECT_EQ(db.query(QStringLiteral("SELECT @@SESSION.tx_isolation")).value(0, 0).toString(),
              QStringLiteral("READ-COMMITTED"));
    // A second begin inside an open transaction throws instead of nesting.
    EXPECT_THROW(db.begin(), StoreError);
    db.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    // At READ-COMMITTED the other connection does not see the uncommitted row.
    EXPECT_EQ(otherCount(), 0);
    db.rollback();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) FROM t")).value(0, 0).toInt(), 0);

    db.begin();
    db.exec(QStringLiteral("INSERT INTO t VALUES (2)"));
    db.commit();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(otherCount(), 1);

    // Closing with a transaction open drops its work.
    db.begin();
    db.exec(QStringLiteral("INSERT INTO t VALUES (3)"));
    // The row inserted after begin is never committed, so the other connection still counts 1.
    db.close();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(otherCount(), 1);
}

TEST_F(StoreDbTest, QueryOutlivingTheReadTimeoutFailsInsteadOfHanging) {
    StoreParams params = scratch.params();
    params.readTimeoutSec = 2;
    StoreDb slow;
    slow.open(params);
    QElapsedTimer timer;
    timer.start();
    try {
        slow.query(QStringLiteral("SELECT SLEEP(5)"));
        FAIL() << "the query returned";
    } catch (const StoreError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // 4500 ms sits above the 2 s read timeout and below the 5 s sleep, so it passes only if the
    // timeout cut the wait short.
    EXPECT_LT(timer.elapsed(), 4500);
}

} // namespace
} // namespace brivon::test
