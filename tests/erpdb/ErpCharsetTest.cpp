// The connection's character set follows the sets of the columns read: one
// single-byte set the program reads byte for byte is used as it is (the
// server then converts no text), a mix of sets the program decodes goes
// through NONE (each value in its column's own set), anything else through
// UTF8. Texts read and written must come out the same whatever the set.
#include "ErpTestParams.h"

#include "clients/erp/ErpCharsets.h"
#include "clients/erp/ErpDb.h"
#include "clients/erp/ErpProcedure.h"
#include "clients/erp/ErpServerVersion.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

using namespace brivon;
using namespace brivon::test;

namespace {

// A small database with the given default set: one varchar and one text
// blob column in that set, written through the embedded engine.
class ScratchDb {
public:
    explicit ScratchDb(const char* charset) {
        path_ =
            QDir(ErpTestDb::dataDir())
                .filePath(
                    QStringLiteral("charset-%1-%2-%3.fdb").arg(QLatin1String(charset)).arg(::getpid()).arg(++count_));
        QFile::remove(path_);
        QTemporaryDir dir;
        QFile script(dir.filePath(QStringLiteral("make.sql")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("SET SQL DIALECT 1;\nCREATE DATABASE '%1' USER 'SYSDBA' DEFAULT CHARACTER SET %2;\n"
                                    "create table textos (id integer not null primary key, nombre varchar(60), "
                                    "texto blob sub_type text);\ncommit;\n")
                         .arg(path_, QLatin1String(charset))
                         .toUtf8());
        script.close();
        QProcess isql;
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), script.fileName()});
        EXPECT_TRUE(isql.waitForFinished(120000));
        EXPECT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
    }
    ~ScratchDb() { QFile::remove(path_); }

    ErpParams params() const {
        ErpParams p;
        p.database = path_;
        p.user = firebirdUser();
        return p;
    }

private:
    QString path_;
    inline static int count_ = 0;
};

// The catalogue tests' hostile texts, the bytes Windows-1252 leaves
// undefined (kept as the C1 controls of the same value) and characters
// outside every single-byte set.
const QString kHostiles[] = {
    QStringLiteral("Aceite \"La Abuela\" 'x' \\ 100% € ñ;--"),
    QStringLiteral("A<b>&\"c\" '€' \x01ñ"),
    QString(QChar(0x81)) + QStringLiteral("Ž") + QChar(0x8D) + QStringLiteral("œŸ") + QChar(0x9D),
    QStringLiteral("Łódź ✓ 日本"),
};

} // namespace

TEST(ErpCharsets, TheConnectionUsesTheDatabasesOwnSingleByteSetAndTextsComeOutAsWritten) {
    const struct {
        const char* databaseDefault;
        const char* connection;
        // What each hostile text reads back as: characters the set cannot hold become "?".
        QString expected[4];
    } cases[] = {
        {"WIN1252", "WIN1252", {kHostiles[0], kHostiles[1], kHostiles[2], QStringLiteral("?ód? ? ??")}},
        {"ISO8859_1",
         "ISO8859_1",
         {QStringLiteral("Aceite \"La Abuela\" 'x' \\ 100% ? ñ;--"), QStringLiteral("A<b>&\"c\" '?' \x01ñ"),
          QString(QChar(0x81)) + QStringLiteral("?") + QChar(0x8D) + QStringLiteral("??") + QChar(0x9D),
          QStringLiteral("?ód? ? ??")}},
        {"NONE", "NONE", {kHostiles[0], kHostiles[1], kHostiles[2], QStringLiteral("?ód? ? ??")}},
        {"UTF8", "UTF8", {kHostiles[0], kHostiles[1], kHostiles[2], kHostiles[3]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.databaseDefault);
        ScratchDb db(c.databaseDefault);
        ErpDb erp;
        erp.open(db.params());
        EXPECT_EQ(erp.charset(), QLatin1String(c.connection));
        ErpQuery insert = erp.query(QStringLiteral("insert into textos (id, nombre, texto) values (:id, :t, :t)"));
        for (int i = 0; i < 4; ++i) {
            insert.bind(QStringLiteral("id"), i);
            insert.bind(QStringLiteral("t"), kHostiles[i]);
            insert.execute();
        }
        erp.commit();
        // Read back in a new connection, as plain text, as a blob and as the
        // blob cast to text inside the row.
        erp.close();
        erp.open(db.params());
        ErpQuery back = erp.query(
            QStringLiteral("select id, nombre, texto, cast(texto as varchar(200)) from textos where nombre = :t"));
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            back.bind(QStringLiteral("t"), kHostiles[i]);
            back.open();
            ASSERT_TRUE(back.next());
            EXPECT_EQ(back.value(0).toInt(), i);
            EXPECT_EQ(back.text(1), c.expected[i]);
            EXPECT_EQ(back.text(2), c.expected[i]);
            EXPECT_EQ(back.text(3), c.expected[i]);
            back.close();
        }
    }
}

// A set named in the parameters is used as it stands, whatever the default.
TEST(ErpCharsets, ANamedSetIsUsedAsItStands) {
    ErpTestDb db;
    ErpParams p = embeddedParams(db);
    ErpDb erp;
    erp.open(p);
    EXPECT_EQ(erp.charset(), QLatin1String("WIN1252"));
    erp.close();
    p.charset = QStringLiteral("UTF8");
    erp.open(p);
    EXPECT_EQ(erp.charset(), QLatin1String("UTF8"));
    ErpQuery q = erp.query(QStringLiteral("select nombre from agentesventa where idagentesventa = 2"));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), QStringLiteral("Íñigo Martínez"));
}

TEST(ErpCharsets, TheConnectionsSetComesFromTheColumnsRead) {
    const struct {
        QStringList columns;
        const char* databaseDefault;
        const char* connection;
    } cases[] = {
        {{"WIN1252", "WIN1252"}, "WIN1252", "WIN1252"},
        {{"WIN1252", "WIN1252"}, "ISO8859_1", "WIN1252"}, // the default alone no longer decides
        {{"ISO8859_1"}, "WIN1252", "ISO8859_1"},
        {{"NONE", ""}, "NONE", "NONE"},
        {{"WIN1252", "ISO8859_1"}, "ISO8859_1", "NONE"},
        {{"WIN1252", "UTF8", "NONE", "ASCII", "OCTETS"}, "WIN1252", "NONE"},
        {{"UTF8"}, "UTF8", "UTF8"},
        {{"ASCII"}, "ASCII", "NONE"},
        {{"WIN1250"}, "WIN1250", "UTF8"},
        {{"WIN1252", "WIN1250"}, "WIN1252", "UTF8"}, // a set decoded only by the server
        {{}, "ISO8859_1", "ISO8859_1"},
        {{}, "DOS850", "UTF8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns.join(u',').toStdString() + " / " + c.databaseDefault);
        EXPECT_EQ(erp::connectionCharsetFor(c.columns, QLatin1String(c.databaseDefault)), QLatin1String(c.connection));
    }
}

TEST(ErpCharsets, WhatEachSetHolds) {
    const struct {
        const char* set;
        char32_t c;
        bool holds;
    } cases[] = {
        {"WIN1252", U'€', true},   {"WIN1252", U'Œ', true},    {"WIN1252", U'ł', false},
        {"WIN1252", 0x81, true},   {"NONE", U'‰', true},       {"NONE", U'中', false},
        {"ISO8859_1", U'é', true}, {"ISO8859_1", U'€', false}, {"ISO8859_1", U'“', false},
        {"ASCII", U'é', false},    {"UTF8", 0x1F600, true},    {"UNICODE_FSS", 0x1F600, false},
        {"WIN1250", U'ł', true},   {"WIN1250", U'ñ', false},   {"UTF8", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " U+" + QString::number(c.c, 16).toStdString());
        EXPECT_EQ(erp::charsetHolds(QLatin1String(c.set), c.c), c.holds);
    }
}

TEST(ErpCharsets, AServerOlderThanTheSelectsNeedIsNamedInOneLine) {
    EXPECT_EQ(erp::serverTooOld(QStringLiteral("LI-V3.0.11.33703 Firebird 3.0")), QString());
    EXPECT_EQ(erp::serverTooOld(QStringLiteral("WI-V2.1.7.18553 Firebird 2.1")), QString());
    EXPECT_EQ(
        erp::serverTooOld(QStringLiteral("WI-V2.0.7.13318 Firebird 2.0")),
        QStringLiteral("El servidor de Brivon SQL es Firebird 2.0; el programa necesita Firebird 2.1 o posterior."));
    EXPECT_EQ(
        erp::serverTooOld(QStringLiteral("WI-V1.5.6.5026 Firebird 1.5")),
        QStringLiteral("El servidor de Brivon SQL es Firebird 1.5; el programa necesita Firebird 2.1 o posterior."));
    EXPECT_EQ(erp::serverTooOld(QString()), QStringLiteral("El servidor de Brivon SQL no indica su versión de "
                                                           "Firebird; el programa necesita Firebird 2.1 o posterior."));
}

// Each shape of the test ERP, through the embedded engine and the server:
// the set chosen, the texts of article 1 as the shape wrote them (also its
// text blob cast in its own set inside the row, as the articles select
// does), and the set of a procedure's text parameter.
TEST(ErpCharsets, EveryShapeOfTheErpReadsItsTextsAsWritten) {
    const struct {
        const char* shape;
        const char* connection;
        QString nombre;
        QString texto;
        const char* parameterSet;
    } cases[] = {
        {"win1252", "WIN1252", QStringLiteral("Aceite de oliva virgen extra 1L"), QString(), "WIN1252"},
        {"latin1", "NONE", QStringLiteral("Aceite “Virgen” 5€ ‰"), QStringLiteral("Precio en € – “oferta” ‰"),
         "ISO8859_1"},
        {"utf8", "UTF8", QStringLiteral("Aceite 😀 中文 5€"), QStringLiteral("橄榄油 😀 € texto"), "UTF8"},
        {"none", "NONE", QStringLiteral("Aceite “Virgen” 5€ ‰"), QStringLiteral("Precio en € – “oferta” ‰"), "NONE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        ErpTestDb db(QStringLiteral("shape"), QLatin1String(c.shape));
        for (const ErpParams& params : {embeddedParams(db), serverParams(db)}) {
            SCOPED_TRACE(params.database.toStdString());
            ErpDb erp;
            erp.open(params);
            EXPECT_EQ(erp.charset(), QLatin1String(c.connection));
            const QString set = erp.columnCharset(QStringLiteral("articulos"), QStringLiteral("texto_web"));
            ErpQuery q =
                erp.query(QStringLiteral("select nombre, texto_web, cast(texto_web as varchar(200) character set %1) "
                                         "from articulos where idarticulos = 1")
                              .arg(set));
            q.open();
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.text(0), c.nombre);
            if (!c.texto.isEmpty()) {
                EXPECT_EQ(q.text(1), c.texto);
                EXPECT_EQ(q.text(2), c.texto);
            }
            q.close();
            ErpProcedure address = erp.procedure(QStringLiteral("PRINSERTARDIRECCIONENVIO"));
            QString parameterSet = QStringLiteral("<none>");
            for (const ErpProcedureParam& p : address.inputs())
                if (p.name == u"PARDIRECCION") parameterSet = p.charset;
            EXPECT_EQ(parameterSet, QLatin1String(c.parameterSet));
        }
    }
}
