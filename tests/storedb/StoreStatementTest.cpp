/*
 * Tests statements with named parameters. Marker parsing is checked alone. Prepared inserts and
 * selects are checked with typed, repeated, null and unbound values. Text must round-trip
 * unchanged in Latin-1 and utf8mb4 tables, zero dates must read as null, and cursors must stream
 * rows and leave the connection usable.
 */
#include <QDateTime>

#include "ScratchDatabase.h"
#include "clients/store/NamedParams.h"
#include "util/Errors.h"

namespace brivon::test {
namespace {

TEST(NamedParams, OnlyBareNamesBecomeMarkers) {
    const auto p =
        detail::toPositional(QStringLiteral("SELECT :a, ':x', \":y\", `:z`, 'it''s :q', 'a\\':w', x::int, :B_2 -- :c\n"
                                            "/* :d */ + :a # :e"));
    // Names inside quotes, backticks and comments stay as they are, and so does one after a double
    // colon (x::int). A backslash-escaped or doubled quote does not end a string.
    EXPECT_EQ(p.sql, QStringLiteral("SELECT ?, ':x', \":y\", `:z`, 'it''s :q', 'a\\':w', x::int, ? -- :c\n"
                                    "/* :d */ + ? # :e"));
    // Names are lowercased (B_2 becomes b_2), and one for each marker in order, so a repeated :a
    // appears twice.
    EXPECT_EQ(p.names, (QStringList{"a", "b_2", "a"}));
}

TEST_F(StoreDbTest, PreparedStatementTakesRepeatedAndTypedParameters) {
    db.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, twice INT, big BIGINT UNSIGNED, price DECIMAL(15,4),"
                           " name VARCHAR(64), added DATETIME, day DATE, flag TINYINT(1)) ENGINE=InnoDB"));
    StoreStatement insert =
        db.prepare(QStringLiteral("INSERT INTO t VALUES (:id, :ID * 2, :big, :price, :name, :added, :day, :flag)"));
    // Unlike the marker list, parameterNames lists each name once in order of first use. :ID folds
    // into id, so eight markers give seven names.
    EXPECT_EQ(insert.parameterNames(), (QStringList{"id", "big", "price", "name", "added", "day", "flag"}));

    const QDateTime added(QDate(2024, 2, 29), QTime(23, 59, 58));
    insert.bind(QStringLiteral("id"), 1);
    // The largest unsigned 64-bit value checks that BIGINT UNSIGNED is bound without losing its
    // sign.
    insert.bind(QStringLiteral("big"), QVariant::fromValue<quint64>(18446744073709551615ull));
    insert.bind(QStringLiteral("price"), 12.5);
    insert.bind(QStringLiteral("name"), QStringLiteral("Té verde 'Sencha'"));
    // A leading colon on the name is accepted.
    insert.bind(QStringLiteral(":added"), added);
    insert.bind(QStringLiteral("day"), QDate(1999, 12, 31));
    insert.bind(QStringLiteral("flag"), true);
    EXPECT_EQ(insert.execute(), 1u);

    // Run again: changed values stay, nulls replace the rest.
    insert.bind(QStringLiteral("id"), qint64(2));
    for (const char* name : {"big", "price", "name", "added", "day", "flag"})
        insert.bind(QString::fromLatin1(name), QVariant());
    EXPECT_EQ(insert.execute(), 1u);

    // Binding a name the statement lacks throws instead of being ignored.
    EXPECT_THROW(insert.bind(QStringLiteral("nope"), 1), StoreError);

    const StoreResult r = db.query(QStringLiteral("SELECT * FROM t ORDER BY id"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, "twice").toInt(), 2);
    EXPECT_EQ(r.value(0, "big").toULongLong(), 18446744073709551615ull);
    EXPECT_DOUBLE_EQ(r.value(0, "price").toDouble(), 12.5);
    EXPECT_EQ(r.value(0, "name").toString(), QStringLiteral("Té verde 'Sencha'"));
    EXPECT_EQ(r.value(0, "added").toDateTime(), added);
    EXPECT_EQ(r.value(0, "day").toDate(), QDate(1999, 12, 31));
    EXPECT_EQ(r.value(0, "flag").toInt(), 1);
    EXPECT_EQ(r.value(1, "twice").toInt(), 4);
    for (const char* name : {"big", "price", "name", "added", "day", "flag"})
        EXPECT_TRUE(r.value(1, QString::fromLatin1(name)).isNull()) << name;

    // The same values come back through a prepared select.
    StoreStatement select = db.prepare(QStringLiteral("SELECT name, added, price, big FROM t WHERE id = :id"));
    select.bind(QStringLiteral("id"), 1);
    const StoreResult s = select.query();
    ASSERT_EQ(s.rowCount(), 1);
    EXPECT_EQ(s.value(0, "name").toString(), QStringLiteral("Té verde 'Sencha'"));
    EXPECT_EQ(s.value(0, "added").toDateTime(), added);
    EXPECT_DOUBLE_EQ(s.value(0, "price").toDouble(), 12.5);
    EXPECT_EQ(s.value(0, "big").toULongLong(), 18446744073709551615ull);
}

TEST_F(StoreDbTest, UnboundParameterAndServerErrorsThrow) {
    db.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB"));
    StoreStatement insert = db.prepare(QStringLiteral("INSERT INTO t VALUES (:id)"));
    // Executing with a parameter never bound throws before anything reaches the table.
    EXPECT_THROW(insert.execute(), StoreError);
    insert.bind(QStringLiteral("id"), 7);
    insert.execute();
    try {
        insert.execute();
        FAIL() << "duplicate accepted";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Duplicate entry '7'"))) << e.what();
    }
    // A syntax error surfaces at prepare time.
    EXPECT_THROW(db.prepare(QStringLiteral("SELEC :x")), StoreError);
}

TEST_F(StoreDbTest, TextIsStoredLiterallyInLatin1AndUtf8Tables) {
    db.exec(
        QStringLiteral("CREATE TABLE latin (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(200)) CHARACTER SET latin1"));
    db.exec(QStringLiteral(
        "CREATE TABLE modern (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(200)) CHARACTER SET utf8mb4"));
    const QString accents = QStringLiteral("Ñandú, camión, pingüino, àèìòù ç ¿¡ ºª");
    const QString tricky = QStringLiteral("C:\\fotos\\\"n\" 'o' \\' \\\\ %_ \\0 end");
    // Longer than the buffer a prepared select starts with.
    const QString longer = QString(150, u'ñ') + tricky;
    for (const QString& table : {QStringLiteral("latin"), QStringLiteral("modern")}) {
        SCOPED_TRACE(table.toStdString());
        StoreStatement insert = db.prepare(QStringLiteral("INSERT INTO %1 (s) VALUES (:s)").arg(table));
        // tricky holds backslashes, quotes and % and _, which must be stored as typed rather than
        // read as escapes or patterns.
        for (const QString& value : {accents, tricky, longer}) {
            insert.bind(QStringLiteral("s"), value);
            insert.execute();
        }
        const StoreResult r = db.query(QStringLiteral("SELECT s, LENGTH(s) AS bytes FROM %1 ORDER BY id").arg(table));
        ASSERT_EQ(r.rowCount(), 3);
        EXPECT_EQ(r.value(0, "s").toString(), accents);
        EXPECT_EQ(r.value(1, "s").toString(), tricky);
        // tricky is all ASCII, so its byte length equals its character count. Any doubled
        // backslash or added escape would make the counts differ.
        EXPECT_EQ(r.value(1, "bytes").toInt(), tricky.size());
        // The prepared select excludes the accents row and returns the other two in insert order,
        // including the value longer than its starting buffer.
        StoreStatement select = db.prepare(QStringLiteral("SELECT s FROM %1 WHERE s <> :s ORDER BY id").arg(table));
        select.bind(QStringLiteral("s"), accents);
        const StoreResult p = select.query();
        ASSERT_EQ(p.rowCount(), 2);
        EXPECT_EQ(p.value(0, 0).toString(), tricky);
        EXPECT_EQ(p.value(1, 0).toString(), longer);
    }
    // Latin-1 keeps one byte per accented letter.
    EXPECT_EQ(db.query(QStringLiteral("SELECT HEX(s) FROM latin ORDER BY id LIMIT 1")).value(0, 0).toString(),
              QString::fromLatin1(accents.toLatin1().toHex().toUpper()));
}

TEST_F(StoreDbTest, ZeroDatesReadAsNull) {
    db.exec(QStringLiteral("CREATE TABLE t (d DATETIME NOT NULL)"));
    db.exec(QStringLiteral("INSERT INTO t VALUES ('0000-00-00 00:00:00')"));
    const QVariant v = db.query(QStringLiteral("SELECT d FROM t")).value(0, 0);
    // The zero datetime has no valid date, so it is read as null.
    EXPECT_TRUE(v.isNull());
}

TEST_F(StoreDbTest, CursorStreamsManyRowsAndFreesTheConnectionWhenClosed) {
    db.exec(QStringLiteral("CREATE TABLE n (id INT PRIMARY KEY, label VARCHAR(20))"));
    // seq_1_to_20000 is a sequence table of the server, yielding the numbers 1 to 20000.
    EXPECT_EQ(db.exec(QStringLiteral("INSERT INTO n SELECT seq, CONCAT('fila ', seq) FROM seq_1_to_20000")), 20000u);

    StoreCursor all = db.cursor(QStringLiteral("SELECT id, label FROM n ORDER BY id"));
    EXPECT_EQ(all.columns(), (QStringList{"id", "label"}));
    qint64 count = 0, sum = 0;
    while (all.next()) {
        ++count;
        sum += all.value(0).toLongLong();
        if (count == 12345) {
            EXPECT_EQ(all.value(QStringLiteral("LABEL")).toString(), QStringLiteral("fila 12345"));
        }
    }
    EXPECT_EQ(count, 20000);
    // The sum of 1 to 20000 is 20000 × 20001 / 2 = 200010000, which checks that no row is skipped
    // or repeated.
    EXPECT_EQ(sum, 20000LL * 20001 / 2);
    // A finished cursor keeps returning false.
    EXPECT_FALSE(all.next());

    // Leaving a cursor early lets the connection go on.
    {
        // Destroying this cursor after one row must let the next query run on the same connection.
        StoreCursor some = db.cursor(QStringLiteral("SELECT id FROM n"));
        ASSERT_TRUE(some.next());
    }
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) FROM n")).value(0, 0).toInt(), 20000);

    // A cursor whose connection closed says so instead of looking finished.
    StoreCursor orphan = db.cursor(QStringLiteral("SELECT id FROM n"));
    ASSERT_TRUE(orphan.next());
    db.close();
    // Once the connection is closed, next throws, so it is not read as the end of the rows.
    EXPECT_THROW(orphan.next(), StoreError);
}

} // namespace
} // namespace brivon::test
