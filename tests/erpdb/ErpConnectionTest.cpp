// Attaching to the ERP database: embedded and through the server, the
// failures a user meets, and the time limits.
#include "ErpTestParams.h"

#include "clients/erp/ErpDb.h"
#include "support/TcpRelay.h"
#include "support/LoopbackSocket.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <functional>

#include <sys/socket.h>
#include <unistd.h>

using namespace brivon;
using namespace brivon::test;

namespace {

QString remoteProtocol(ErpDb& erp) {
    ErpQuery q = erp.query(
        QStringLiteral("select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection"));
    q.open();
    EXPECT_TRUE(q.next());
    return q.text(0);
}

QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErpError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(ErpConnection, LocalFileOpensThroughTheEmbeddedEngine) {
    ErpTestDb db;
    ErpDb erp;
    erp.open(embeddedParams(db));
    ASSERT_TRUE(erp.isOpen());
    EXPECT_TRUE(remoteProtocol(erp).isEmpty());
    ErpQuery q = erp.query(QStringLiteral("select count(*) from articulos"));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 15);
    erp.close();
    EXPECT_FALSE(erp.isOpen());
}

TEST(ErpConnection, ServerPathOpensOverTcpAndRefusesAWrongPassword) {
    if (!firebirdServerUp()) GTEST_SKIP() << "no Firebird server on localhost:3050 (scripts/services start)";
    ErpTestDb db;
    ErpDb erp;
    erp.open(serverParams(db));
    EXPECT_TRUE(remoteProtocol(erp).startsWith(QLatin1String("TCP")));
    erp.close();

    ErpParams wrong = serverParams(db);
    wrong.password = QStringLiteral("Wr0ng-Secret-77");
    const QString error = errorOf([&] { erp.open(wrong); });
    EXPECT_TRUE(error.contains(QLatin1String("password"), Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_FALSE(error.contains(wrong.password)) << error.toStdString();
    EXPECT_FALSE(erp.isOpen());
}

TEST(ErpConnection, MissingFileFailsWithTheEngineText) {
    ErpDb erp;
    ErpParams p;
    p.database = ErpTestDb::dataDir() + QStringLiteral("/no-such-erp-file.fdb");
    const QString error = errorOf([&] { erp.open(p); });
    EXPECT_TRUE(error.contains(QLatin1String("no-such-erp-file.fdb"))) << error.toStdString();
    EXPECT_FALSE(erp.isOpen());
    // A statement then tries to attach again with the same settings and fails the same way.
    EXPECT_TRUE(errorOf([&] {
                    erp.execute(QStringLiteral("select 1 from rdb$database"));
                }).contains(QLatin1String("no-such-erp-file.fdb")));
}

TEST(ErpConnection, NeverOpenedConnectionRefusesStatements) {
    ErpDb erp;
    EXPECT_THROW(erp.execute(QStringLiteral("select 1 from rdb$database")), ErpError);
}

TEST(ErpConnection, StatementOnAClosedConnectionAttachesAgain) {
    ErpTestDb db;
    ErpDb erp;
    erp.open(embeddedParams(db));
    ErpQuery q = erp.query(QStringLiteral("select nombre from almacenes where idalmacenes = 1"));
    q.open();
    ASSERT_TRUE(q.next());
    erp.close();
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), QStringLiteral("Almacén Central"));
    EXPECT_TRUE(erp.isOpen());
}

TEST(ErpConnection, ServerThatNeverAnswersFailsWithinTheConnectLimit) {
    const LoopbackSocket listener = bindLoopback();
    ASSERT_EQ(::listen(listener.fd, 4), 0);

    // The kernel completes the TCP handshake; nobody ever answers on it.
    ErpParams p;
    p.database = QStringLiteral("127.0.0.1/%1:/tmp/erp.fdb").arg(listener.port);
    p.password = QStringLiteral("x");
    p.connectTimeoutSec = 2;
    ErpDb erp;
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(erp.open(p), ErpError);
    EXPECT_LT(timer.elapsed(), 12000);
    ::close(listener.fd);
}

TEST(ErpConnection, StatementOverTheTimeLimitIsCancelledAndTheConnectionStaysUsable) {
    ErpTestDb db;
    ErpParams p = embeddedParams(db);
    p.statementTimeoutSec = 1;
    ErpDb erp;
    erp.open(p);
    ErpQuery slow = erp.query(QStringLiteral(
        "select count(*) from rdb$fields a cross join rdb$fields b cross join rdb$fields c cross join rdb$fields d"));
    QElapsedTimer timer;
    timer.start();
    const QString error = errorOf([&] {
        slow.open();
        slow.next();
    });
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(error.contains(QLatin1String("cancelled"), Qt::CaseInsensitive)) << error.toStdString();

    ErpQuery quick = erp.query(QStringLiteral("select count(*) from tarifas"));
    quick.open();
    ASSERT_TRUE(quick.next());
    EXPECT_EQ(quick.value(0).toInt(), 12);
}

namespace {

// Deletes the attachment's row of the monitoring tables from another
// connection: the server then shuts that attachment down.
void killAttachment(ErpDb& victim, const ErpParams& p) {
    ErpQuery q = victim.query(QStringLiteral("select current_connection from rdb$database"));
    q.open();
    ASSERT_TRUE(q.next());
    const QString id = q.text(0);
    q.close();
    ErpDb other;
    other.open(p);
    other.execute(QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + id);
    other.commit();
}

} // namespace

// Every call after the server killed the attachment fails at once, and the
// next connect goes on over the dead one. The server may leave its side of a
// killed attachment open and never answer a second request, so the calls
// after the first failure must not reach it: the statement limit here is long
// enough that waiting for it would fail the test.
TEST(ErpConnection, AttachmentKilledByTheServerFailsPromptlyAndReconnects) {
    if (!firebirdServerUp()) GTEST_SKIP() << "no Firebird server on localhost:3050 (scripts/services start)";
    ErpTestDb db;
    ErpParams p = serverParams(db);
    p.statementTimeoutSec = 60;
    ErpDb erp;
    erp.open(p);
    erp.execute(QStringLiteral("update tarifas set idtarifas = idtarifas"));
    erp.execute(QStringLiteral("savepoint antes"));
    killAttachment(erp, p);

    QElapsedTimer timer;
    timer.start();
    const QString error = errorOf([&] { erp.execute(QStringLiteral("select count(*) from tarifas")); });
    EXPECT_TRUE(error.contains(QLatin1String("shutdown"))) << error.toStdString();
    for (const char* sql : {"rollback to savepoint antes", "select count(*) from tarifas"}) {
        const QString next = errorOf([&] { erp.execute(QString::fromLatin1(sql)); });
        EXPECT_TRUE(next.startsWith(QStringLiteral("Se ha perdido la conexión con la base de datos de Brivon")))
            << sql << ": " << next.toStdString();
    }

    // Ending the transaction and detaching cannot reach the server; the handles go.
    errorOf([&] { erp.rollback(); });
    EXPECT_LT(timer.elapsed(), 10000) << error.toStdString();
    EXPECT_FALSE(erp.inTransaction());
    erp.open(p);
    ErpQuery quick = erp.query(QStringLiteral("select count(*) from tarifas"));
    quick.open();
    ASSERT_TRUE(quick.next());
    EXPECT_EQ(quick.value(0).toInt(), 12);
}

// A server that stops answering mid-call never answers the cancel either: the
// call is aborted a few seconds after its limit, and a new connect goes on.
TEST(ErpConnection, CallToAServerThatWentSilentIsAbortedAfterItsLimit) {
    if (!firebirdServerUp()) GTEST_SKIP() << "no Firebird server on localhost:3050 (scripts/services start)";
    ErpTestDb db;
    ErpParams direct = serverParams(db);
    TcpRelay relay(3050);
    ErpParams p = direct;
    p.database = QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(db.path());
    p.statementTimeoutSec = 1;
    ErpDb erp;
    erp.open(p);
    erp.execute(QStringLiteral("update tarifas set idtarifas = idtarifas"));
    relay.goSilent();

    QElapsedTimer timer;
    timer.start();
    const QString error = errorOf([&] { erp.execute(QStringLiteral("select count(*) from tarifas")); });
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_TRUE(error.contains(QStringLiteral("superado el límite"))) << error.toStdString();

    errorOf([&] { erp.rollback(); });
    EXPECT_FALSE(erp.inTransaction());
    erp.open(direct);
    ErpQuery quick = erp.query(QStringLiteral("select count(*) from tarifas"));
    quick.open();
    ASSERT_TRUE(quick.next());
    EXPECT_EQ(quick.value(0).toInt(), 12);
}
