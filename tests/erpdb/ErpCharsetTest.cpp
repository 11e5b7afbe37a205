// The connection's character set follows the database's default: the
// single-byte sets the program reads byte for byte are used as they are (the
// server then converts no text), anything else goes through UTF8. Texts read
// and written must come out the same whatever the set.
#include "ErpTestParams.h"

#include "clients/erp/ErpDb.h"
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
        path_ = QDir(ErpTestDb::dataDir())
                    .filePath(QStringLiteral("charset-%1-%2-%3.fdb").arg(QLatin1String(charset)).arg(::getpid()).arg(++count_));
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
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), script.fileName()});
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
        {"ISO8859_1", "ISO8859_1",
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
