// The single ERP transaction: started on demand, read committed with record
// versions, no waiting on locks, commit retaining.
#include "ErpTestParams.h"

#include "clients/erp/ErpDb.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace brivon;
using namespace brivon::test;

namespace {

// Two connections to the same copy, so one can see what the other commits or holds locked.
class ErpTransactions : public ::testing::Test {
protected:
    void SetUp() override {
        erp.open(embeddedParams(db));
        other.open(embeddedParams(db));
    }

    // Reads the name through the given connection, inside that connection's current transaction,
    // which the read starts if none is open.
    QString tariffName(ErpDb& conn, int id) {
        ErpQuery q = conn.query(QStringLiteral("select nombre from tarifas where idtarifas = :id"));
        q.bind(QStringLiteral("id"), id);
        q.open();
        EXPECT_TRUE(q.next());
        return q.text(0);
    }

    ErpTestDb db;
    ErpDb erp;
    ErpDb other;
};

} // namespace

TEST_F(ErpTransactions, CommitRetainingKeepsTheCursorAndTheTransaction) {
    // No transaction exists until the first statement runs. Opening the query starts one.
    EXPECT_FALSE(erp.inTransaction());
    ErpQuery tariffs = erp.query(QStringLiteral("select idtarifas from tarifas order by idtarifas"));
    tariffs.open();
    EXPECT_TRUE(erp.inTransaction());
    ASSERT_TRUE(tariffs.next());

    erp.execute(QStringLiteral("update tarifas set uso_web = 0, predet_web = 0 where idtarifas = 1"));
    // The first row was already read, so the count starts at 1. The cursor survives the commit and
    // reads the rest, 12 tariffs in all.
    erp.commitRetaining();
    EXPECT_TRUE(erp.inTransaction());
    EXPECT_TRUE(tariffs.isOpen());
    int rows = 1;
    while (tariffs.next()) ++rows;
    EXPECT_EQ(rows, 12);

    // The second connection sees the change, so commitRetaining did commit it.
    ErpQuery seen = other.query(QStringLiteral("select uso_web from tarifas where idtarifas = 1"));
    seen.open();
    ASSERT_TRUE(seen.next());
    EXPECT_EQ(seen.value(0).toInt(), 0);
}

TEST_F(ErpTransactions, CommitClosesCursorsAndRollbackDiscards) {
    ErpQuery tariffs = erp.query(QStringLiteral("select idtarifas from tarifas"));
    tariffs.open();
    ASSERT_TRUE(tariffs.next());
    // A full commit ends the transaction and closes the open cursor. The update below then starts
    // a new transaction, which rollback discards.
    erp.commit();
    EXPECT_FALSE(erp.inTransaction());
    EXPECT_FALSE(tariffs.isOpen());

    erp.execute(QStringLiteral("update tarifas set nombre = 'Cambiada' where idtarifas = 2"));
    erp.rollback();
    EXPECT_EQ(tariffName(erp, 2), QStringLiteral("Mayoristas"));
}

TEST_F(ErpTransactions, CloseCommits) {
    // No explicit commit follows; the check on the other connection shows close() committed the
    // update.
    erp.execute(QStringLiteral("update tarifas set nombre = 'Al cerrar' where idtarifas = 3"));
    erp.close();
    EXPECT_EQ(tariffName(other, 3), QStringLiteral("Al cerrar"));
}

TEST_F(ErpTransactions, ReadCommittedSeesOtherCommitsInTheSameTransaction) {
    EXPECT_EQ(tariffName(erp, 4), QStringLiteral("Profesionales"));
    other.execute(QStringLiteral("update tarifas set nombre = 'Nueva' where idtarifas = 4"));
    other.commit();
    // erp's transaction, started by the first read, is still open, yet the next read sees the
    // other connection's commit.
    EXPECT_TRUE(erp.inTransaction());
    EXPECT_EQ(tariffName(erp, 4), QStringLiteral("Nueva"));
}

TEST_F(ErpTransactions, LockConflictFailsAtOnceInsteadOfWaiting) {
    // erp holds this row with an uncommitted update. The same update from other must fail with a
    // conflict, and within 3 seconds, instead of waiting for erp to finish.
    erp.execute(QStringLiteral("update tarifas set nombre = 'Bloqueada' where idtarifas = 5"));
    QElapsedTimer timer;
    timer.start();
    try {
        other.execute(QStringLiteral("update tarifas set nombre = 'Otra' where idtarifas = 5"));
        FAIL() << "the second update did not conflict";
    } catch (const ErpError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("conflict"), Qt::CaseInsensitive)) << e.message().toStdString();
    }
    EXPECT_LT(timer.elapsed(), 3000);
}
