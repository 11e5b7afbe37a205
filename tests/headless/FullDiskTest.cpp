// The program folder on a small disk of its own (a tmpfs) that fills up: what
// could not be written is told with the file's name, no message claims a line
// the log does not hold, the XML files change as a whole set or not at all,
// and the "from" date of the next run does not move past a failed export.
#include "RunFixture.h"
#include "storeadmin/SchemaScripts.h"

#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

using namespace brivon;
using brivon::test::ErpTestDb;
using brivon::test::historyLines;
using brivon::test::StoreFixtureDb;

namespace {

constexpr qint64 kPage = 4096;

// A tmpfs of `bytes` mounted on a temporary folder for the test's life.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0)
            mounted_ = true;
        else error_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& error() const { return error_; }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    // Fills the disk with a file of its own until `leftBytes` are free.
    void fillLeaving(qint64 leftBytes) {
        struct statvfs st {};
        ASSERT_EQ(::statvfs(QFile::encodeName(dir_.path()).constData(), &st), 0);
        const qint64 free = qint64(st.f_bavail) * qint64(st.f_bsize);
        ASSERT_GE(free, leftBytes);
        QFile filler(file(".relleno"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        ASSERT_EQ(filler.write(QByteArray(free - leftBytes, 'x')), free - leftBytes);
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString error_;
};

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no existe)");
}

const QStringList kXmlFiles = {"categories.xml", "subcategories.xml", "gamas.xml", "products.xml", "version.xml"};
const QString kOldDate = QStringLiteral("01/02/2020 03:04:05");

struct FullDiskCase {
    const char* name;
    qint64 leftBytes; // free on the disk when the run starts
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

} // namespace

// With a little room left (enough for the history, the log and the
// configuration, not for the XML set) the export alone fails; with none,
// every file the run writes fails, and each failure is told.
TEST_P(FullDisk, NothingIsClaimedThatWasNotWritten) {
    const FullDiskCase& c = GetParam();
    SmallDisk disk(256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.error().toStdString();
    StoreFixtureDb store;
    for (const QString& sql : schemaStatements(false)) store.exec(sql);
    // Featured products in a category of their own, so that the export writes
    // products.xml of several pages besides categories.xml and subcategories.xml.
    store.exec("insert into categories (categories_id, parent_id, categories_status) values (900001, 0, 1), "
               "(900002, 900001, 1)");
    store.exec("insert into categories_description (categories_id, language_id, categories_name) values "
               "(900001, 3, 'A'), (900002, 3, 'B')");
    for (int id = 900100; id < 900110; ++id) {
        store.exec(QStringLiteral("insert into products (products_id, products_status, destacado, products_quantity, "
                                  "products_price, products_date_added, products_weight, products_tax_class_id) "
                                  "values (%1, 1, 1, 0, 0, now(), 0, 0)")
                       .arg(id));
        store.exec(QStringLiteral("insert into products_description (products_id, language_id, products_name, "
                                  "products_description) values (%1, 3, 'P', repeat('x', 2000))")
                       .arg(id));
        store.exec(QStringLiteral("insert into products_to_categories (products_id, categories_id) values (%1, 900002)")
                       .arg(id));
    }
    ErpTestDb erp;
    brivon::test::writeRunConfig(disk.path(), store, erp, int(store.port()));
    {
        IniFile ini(disk.file("tconfig.ini"));
        ini.writeString("Carga", "XML", "1");
        ini.writeString("General", "FechaActualizacion", kOldDate);
        ini.writeString("General", "Proteccion", "0");
    }
    for (const QString& name : kXmlFiles) {
        QFile old(disk.file(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("<antiguo/>");
    }
    {
        QFile log(disk.file("Errores_Varmeta.log"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("linea antigua\r\n");
    }
    disk.fillLeaving(c.leftBytes);

    QProcess program;
    program.start(QStringLiteral(BRIVON_PROGRAM),
                  {"--dir", disk.path(), "--headless", "--click", "btConectarTodo", "--click", "btArtWeb"});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(program.exitCode(), 1) << out.toStdString();

    // The export failed as a whole: every older file as it was, no temporary file left.
    EXPECT_TRUE(out.contains("[Error] Se ha producido un error en la exportación XML.\\r\\r" + disk.path() + "/"))
        << out.toStdString();
    EXPECT_TRUE(out.contains(".xml: No queda espacio en el dispositivo")) << out.toStdString();
    for (const QString& name : kXmlFiles) EXPECT_EQ(bytesOf(disk.file(name)), "<antiguo/>") << name.toStdString();
    EXPECT_EQ(QDir(disk.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(IniFile(disk.file("tconfig.ini")).readString("General", "FechaActualizacion", ""), kOldDate);

    const QByteArray log = bytesOf(disk.file("Errores_Varmeta.log"));
    const QStringList history = historyLines(disk.path());
    if (c.leftBytes > 0) {
        EXPECT_TRUE(log.contains("Exportación XML: ") || log.contains("Exportaci\xf3n XML: ")) << log.toStdString();
        ASSERT_EQ(history.size(), 1);
        EXPECT_TRUE(history[0].contains(" | Error: Se ha producido un error en la exportación XML."))
            << history[0].toStdString();
        EXPECT_TRUE(out.contains("Se ha anotado 1 línea en Errores_Varmeta.log.")) << out.toStdString();
        return;
    }
    EXPECT_EQ(log, "linea antigua\r\n");
    EXPECT_EQ(history, QStringList());
    EXPECT_TRUE(out.contains("[Error] No se ha podido guardar el fichero de errores:\\r" + disk.path() +
                             "/Errores_Varmeta.log: No queda espacio en el dispositivo"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("No se ha podido anotar 1 línea en Errores_Varmeta.log.")) << out.toStdString();
    EXPECT_FALSE(out.contains("Se ha anotado")) << out.toStdString();
    EXPECT_TRUE(out.contains("No se ha podido anotar la ejecución en el historial:\\r" + disk.path() +
                             "/Historial.log: No queda espacio en el dispositivo"))
        << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Disk, FullDisk,
                         ::testing::Values(FullDiskCase{"RoomForAllButTheXmlSet", 4 * kPage},
                                           FullDiskCase{"NoRoomAtAll", 0}),
                         [](const ::testing::TestParamInfo<FullDiskCase>& p) { return std::string(p.param.name); });
