// Statements, :name parameters and values both ways in SQL dialect 1.
#include "ErpTestParams.h"

#include "clients/erp/ErpDb.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace brivon;
using namespace brivon::test;

namespace {

// Each test gets a fresh copy of the database and one connection to it.
class ErpValues : public ::testing::Test {
protected:
    void SetUp() override { erp.open(embeddedParams(db)); }

    // Binds at most one parameter, and only when a name is given. Returns the first column of the
    // first row, and records a failure if there is no row.
    QVariant single(const QString& sql, const QString& name = {}, const QVariant& value = {}) {
        ErpQuery q = erp.query(sql);
        if (!name.isEmpty()) q.bind(name, value);
        q.open();
        EXPECT_TRUE(q.next()) << sql.toStdString();
        return q.value(0);
    }

    ErpTestDb db;
    ErpDb erp;
};

} // namespace

TEST_F(ErpValues, DoubleQuotedTextIsAStringLiteral) {
    // In SQL dialect 1, double-quoted text is a string literal, not an identifier.
    EXPECT_EQ(single(QStringLiteral("select \"texto\" from rdb$database")).toString(), QStringLiteral("texto"));
    // The customers select compares with an empty literal written in double quotes.
    EXPECT_EQ(
        single(QStringLiteral("select count(*) from clientes where acceso_web=1 and nombre_usuario_web<>\"\"")).toInt(),
        5);
}

TEST_F(ErpValues, NamedParametersMatchOnlyTheLiteralText) {
    // The names hold quotes, backslashes, LIKE wildcards and a leading colon. Each decoy is the
    // same text with those characters removed. Every name must match itself and never its decoy,
    // which shows values are bound literally.
    const QStringList names = {QStringLiteral("O'Brien"), QStringLiteral("C:\\Fotos\\"), QStringLiteral("100%"),
                               QStringLiteral("50_5"),    QStringLiteral("\"dobles\""),  QStringLiteral(":codigo")};
    const QStringList decoys = {QStringLiteral("OBrien"), QStringLiteral("C:Fotos"), QStringLiteral("1000"),
                                QStringLiteral("5005"),   QStringLiteral("dobles"),  QStringLiteral("codigo")};
    // One prepared insert is rebound for each row. The bind name is accepted with a leading colon
    // and in any case, as with ":NOMBRE".
    ErpQuery insert = erp.query(QStringLiteral("insert into almacenes (codigo, nombre) values (:codigo, :nombre)"));
    for (const QString& n : names + decoys) {
        insert.bind(QStringLiteral("codigo"), QStringLiteral("T"));
        insert.bind(QStringLiteral(":NOMBRE"), n);
        EXPECT_EQ(insert.execute(), 1);
    }
    for (const QString& n : names) {
        // The same parameter appears as :n and :N, and one bind serves both. No row has codigo
        // 'none', so the single match comes from the first condition.
        ErpQuery q = erp.query(QStringLiteral("select count(*), max(nombre) from almacenes where nombre = :n or "
                                              "(codigo = 'none' and nombre = :N)"));
        q.bind(QStringLiteral("n"), n);
        q.open();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1) << n.toStdString();
        EXPECT_EQ(q.text(1), n);
    }
    // A colon inside a literal is text, not a parameter.
    ErpQuery literal = erp.query(QStringLiteral("select 'a:b', \":c\" from rdb$database"));
    // The quoted colons yield no parameters, so binding "b" throws.
    EXPECT_TRUE(literal.parameterNames().isEmpty());
    literal.open();
    ASSERT_TRUE(literal.next());
    EXPECT_EQ(literal.text(0), QStringLiteral("a:b"));
    EXPECT_EQ(literal.text(1), QStringLiteral(":c"));
    EXPECT_THROW(literal.bind(QStringLiteral("b"), 1), ErpError);
}

TEST_F(ErpValues, ValuesRoundTripByType) {
    // One column of each kind the layer converts: integers, scaled numerics, double, date,
    // varchar, char and both blob subtypes.
    erp.execute(QStringLiteral("create table valores (id integer, entero integer, corto smallint, importe "
                               "numeric(15,2), escalado numeric(9,2), real_ double precision, fecha date, texto "
                               "varchar(60), fijo char(5), memo blob sub_type text, datos blob sub_type 0)"));
    // The table is committed before it is used.
    erp.commit();

    const QDateTime leap(QDate(2024, 2, 29), QTime(23, 59, 58));
    const QString memo = QString(2000, u'x') + QStringLiteral(" Ñandú «€» señal");
    struct Case {
        const char* column;
        QVariant in;
        QVariant out;
    };
    // Some worked cases: the text "17" becomes the integer 17, and 5000000000 in numeric(15,2)
    // comes back as a double. A dialect 1 date keeps the time, so a QDate returns as midnight. 8.5
    // into varchar reads back as "8.5", and char(5) pads "ab" to five characters.
    const Case cases[] = {
        {"entero", 42, 42},
        {"entero", QVariant(), QVariant()},
        {"entero", QStringLiteral("17"), 17},
        {"corto", -7, -7},
        {"importe", 1234.56, 1234.56},
        {"importe", qint64(5000000000), 5000000000.0},
        {"escalado", 12.34, 12.34},
        {"real_", 0.1 + 0.2, 0.1 + 0.2},
        {"fecha", leap, leap},
        {"fecha", QStringLiteral("29/02/2024 23:59:58"), leap},
        {"fecha", QStringLiteral("2024-02-29 23:59:58"), leap},
        {"fecha", QDate(2024, 3, 1), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {"texto", QStringLiteral("Logroño «€» 'x'"), QStringLiteral("Logroño «€» 'x'")},
        {"texto", QString(), QString()},
        {"texto", 8.5, QStringLiteral("8.5")},
        {"fijo", QStringLiteral("ab"), QStringLiteral("ab   ")},
        {"memo", memo, memo},
        {"datos", QByteArray("\x00\x01\xff", 3), QByteArray("\x00\x01\xff", 3)},
    };
    // Case n is written to row n, counting from 1. The rows 13, 14 and 16 read below follow this
    // numbering.
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        const QString column = QString::fromLatin1(c.column);
        ErpQuery insert = erp.query(QStringLiteral("insert into valores (id, %1) values (:id, :valor)").arg(column));
        insert.bind(QStringLiteral("id"), id);
        insert.bind(QStringLiteral("valor"), c.in);
        insert.execute();
        const QVariant got =
            single(QStringLiteral("select %1 from valores where id = :id").arg(column), QStringLiteral("id"), id);
        // NULL is checked on its own, so NULL turned into empty text, or the reverse, is reported
        // clearly.
        EXPECT_EQ(got.isNull(), c.out.isNull()) << column.toStdString() << " case " << id;
        EXPECT_EQ(got, c.out) << column.toStdString() << " case " << id << ": " << got.toString().toStdString();
    }

    ErpQuery fixed = erp.query(QStringLiteral("select fijo, texto from valores where id in (13, 14, 16) order by id"));
    fixed.open();
    ASSERT_TRUE(fixed.next());
    // Row 13 never set fijo, so it is NULL, and text() gives an empty string for it. Column names
    // match without case.
    EXPECT_TRUE(fixed.isNull(QStringLiteral("FIJO")));
    EXPECT_EQ(fixed.text(QStringLiteral("fijo")), QString());
    ASSERT_TRUE(fixed.next());
    // Row 14 bound a null QString to texto, and it is stored as text, not as NULL.
    EXPECT_FALSE(fixed.isNull(QStringLiteral("texto")));
    ASSERT_TRUE(fixed.next());
    // text() drops the char padding that value() kept in case 16.
    EXPECT_EQ(fixed.text(QStringLiteral("fijo")), QStringLiteral("ab"));
    EXPECT_FALSE(fixed.next());
}

TEST_F(ErpValues, UnconvertibleTextFailsWithTheServerText) {
    ErpQuery q = erp.query(QStringLiteral("select count(*) from articulos where idarticulos = :id"));
    q.bind(QStringLiteral("id"), QStringLiteral("uno"));
    try {
        // The error may come at open or at next, and both are inside the try. The message must
        // carry the text that failed to convert.
        q.open();
        q.next();
        FAIL() << "no error";
    } catch (const ErpError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("uno"))) << e.message().toStdString();
    }
}

TEST(ErpCharsets, AccentedNamesRoundTripInEveryConnectionCharset) {
    ErpTestDb db;
    // Each charset opens a new connection to the same copy. The bound accented name must find
    // agent 2 and come back unchanged.
    for (const char* charset : {"UTF8", "WIN1252", "ISO8859_1"}) {
        ErpParams p = embeddedParams(db);
        p.charset = QString::fromLatin1(charset);
        ErpDb erp;
        erp.open(p);
        ErpQuery byName =
            erp.query(QStringLiteral("select idagentesventa, nombre from agentesventa where nombre = :n"));
        byName.bind(QStringLiteral("n"), QStringLiteral("Íñigo Martínez"));
        byName.open();
        ASSERT_TRUE(byName.next()) << charset;
        EXPECT_EQ(byName.value(0).toInt(), 2) << charset;
        EXPECT_EQ(byName.text(1), QStringLiteral("Íñigo Martínez")) << charset;

        ErpQuery update = erp.query(QStringLiteral("update fabricantes set nombre = :n where idfabricantes = 5"));
        // The charset name is part of the written text, so each round writes a value different
        // from the one before.
        update.bind(QStringLiteral("n"), QStringLiteral("Peñíscola Ñ ü %1").arg(QLatin1String(charset)));
        EXPECT_EQ(update.execute(), 1);
        ErpQuery back = erp.query(QStringLiteral("select nombre from fabricantes where idfabricantes = 5"));
        back.open();
        ASSERT_TRUE(back.next());
        EXPECT_EQ(back.text(0), QStringLiteral("Peñíscola Ñ ü %1").arg(QLatin1String(charset)));
        // Rolling back returns manufacturer 5 to the seed before the next charset runs.
        erp.rollback();
    }
}

// A text longer than its column fails as a truncation, never as a text cut
// inside a character; one that fits goes through whole.
TEST_F(ErpValues, AccentedTextLongerThanItsColumnIsATruncation) {
    // tarifas.codigo holds 4 characters. "abcñ" has 4 characters in 5 bytes and fits, while
    // "abcdñ" has 5 and does not, so the width is counted in characters.
    const struct {
        const char* text;
        bool fits;
    } cases[] = {
        {"abcd                    ", true}, // trailing blanks beyond the width
        {"abcñ", true},
        {"abcdñ", false},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80x",
         false},                     // four 4-byte characters and one more
        {"abcdefghijklmnoñ", false}, // 16 characters in 17 bytes
        {"ññññññññññññññññññññ", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        for (const char* sql :
             {"select count(*) from tarifas where codigo = :t", "update tarifas set codigo = :t where idtarifas = 1"}) {
            ErpQuery q = erp.query(QString::fromUtf8(sql));
            q.bind(QStringLiteral("t"), text);
            try {
                q.execute();
                EXPECT_TRUE(c.fits) << c.text << " / " << sql;
            } catch (const ErpError& e) {
                EXPECT_FALSE(c.fits) << c.text << " / " << sql << ": " << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QLatin1String("string right truncation")) ||
                            e.message().contains(QStringLiteral("no cabe en sus 4 caracteres")))
                    << e.message().toStdString();
            }
        }
    }
    // Of the two texts that fit, "abcñ" was assigned last, so it is what the update leaves in
    // tariff 1.
    EXPECT_EQ(single(QStringLiteral("select codigo from tarifas where idtarifas = 1")).toString(),
              QStringLiteral("abcñ"));
}
