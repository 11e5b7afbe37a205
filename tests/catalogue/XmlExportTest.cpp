// The XML export: the five files beside the program, parsed back with
// hostile texts in the shop, and sent to the FTP pictures folder.
#include "pictures/XmlExport.h"
#include "catalogue/PictureFixture.h"
#include "support/TcpRelay.h"

#include <QElapsedTimer>
#include <QXmlStreamReader>
#include <csignal>
#include <sys/resource.h>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::PictureFixture;

namespace {

// The FIELD names and the attributes of every ROW of an exported file.
struct Parsed {
    // Read from the DATAPACKET element's Version attribute.
    QString version;
    // ATTRNAME of each FIELD, in document order.
    QStringList fields;
    // Each ROW's attributes keyed by name. A missing attribute reads back as an empty string
    // through value().
    QList<QMap<QString, QString>> rows;
    // Left empty unless the reader reported an error.
    QString error;
};

// Looks only at start elements. The reader stops at its first error, so a malformed file leaves
// its rows cut short and sets error.
Parsed parse(const QByteArray& bytes) {
    Parsed p;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.name() == u"DATAPACKET") p.version = a.value("Version").toString();
        if (xml.name() == u"FIELD") p.fields << a.value("ATTRNAME").toString();
        if (xml.name() == u"ROW") {
            QMap<QString, QString> row;
            for (const auto& at : a) row.insert(at.name().toString(), at.value().toString());
            p.rows << row;
        }
    }
    if (xml.hasError()) p.error = xml.errorString();
    return p;
}

// Markup characters, both quote kinds, a euro sign, the control character U+0001 and an ñ.
// Together these test escaping, Latin-1 encoding and characters that XML cannot carry.
const QString kHostil = QStringLiteral("A<b>&\"c\" '€' \x01ñ");

} // namespace

// Doubles every single quote so any text can be inserted as a SQL string literal.
QString literal(const QString& text) { return "'" + QString(text).replace("'", "''") + "'"; }

TEST(XmlExport, WritesWellFormedFilesWhateverTheTextsHoldAndSendsThem) {
    PictureFixture fx;
    // The prefix that exported image paths receive.
    fx.config().writeString("Carga", "XML Ficheros", "http://tienda.example/img");
    fx.connect();
    Form& f = fx.form();
    // Category 1 is top-level (parent 0) and goes to categories.xml. Category 2 is its child and
    // goes to subcategories.xml.
    fx.store.exec("insert into categories (categories_id, parent_id, categories_status) values (1, 0, 1), (2, 1, 1)");
    fx.store.exec("insert into categories_description (categories_id, language_id, categories_name) values (1, 3, " +
                  literal(kHostil) + "), (2, 3, 'Sub & co')");
    // Product 100 is featured with a picture in a subfolder and a space in its name. Product 101
    // is featured without a picture. Product 102 is not featured.
    fx.store.exec("insert into products (products_id, products_image, products_status, destacado, products_quantity, "
                  "products_price, products_date_added, products_weight, products_tax_class_id) values "
                  "(100, 'fotos/a b.jpg', 1, 1, 0, 0, now(), 0, 0), (101, null, 1, 1, 0, 0, now(), 0, 0), "
                  "(102, 'x.jpg', 1, 0, 0, 0, now(), 0, 0)");
    fx.store.exec("insert into products_description (products_id, language_id, products_name, products_description) "
                  "values (100, 3, " +
                  literal(kHostil) + ", " + literal(kHostil + "\n<p>&amp;</p>") +
                  "), "
                  "(101, 3, 'Sin foto', null), (102, 3, 'No destacado', '')");
    fx.store.exec(
        "insert into products_to_categories (products_id, categories_id) values (100, 2), (101, 2), (102, 2)");

    ExportarXML(f);

    // Control characters XML cannot carry become "?"; everything else comes back as it was.
    const QString hostilLeido = QString(kHostil).replace(QChar(1), u'?');
    const QByteArray categorias = PictureFixture::bytes(fx.h.file("categories.xml"));
    // The header is compared byte for byte: the Latin-1 declaration, the version stamp taken from
    // the clock and the indentation.
    EXPECT_TRUE(
        categorias.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<DATAPACKET "
                              "Version=\"01122026103015\">\n  <METADATA>\n    <FIELDS>\n      <FIELD ATTRNAME=\"id\""))
        << categorias.toStdString();
    const Parsed cat = parse(categorias);
    EXPECT_TRUE(cat.error.isEmpty()) << cat.error.toStdString();
    EXPECT_EQ(cat.version, "01122026103015");
    EXPECT_EQ(cat.fields, QStringList({"id", "title"}));
    // Only the top-level category is exported to categories.xml.
    ASSERT_EQ(cat.rows.size(), 1);
    EXPECT_EQ(cat.rows[0].value("title"), hostilLeido);
    EXPECT_EQ(cat.rows[0].value("id"), "1");

    const Parsed sub = parse(PictureFixture::bytes(fx.h.file("subcategories.xml")));
    EXPECT_TRUE(sub.error.isEmpty()) << sub.error.toStdString();
    EXPECT_EQ(sub.fields, QStringList({"id", "title", "category-id"}));
    ASSERT_EQ(sub.rows.size(), 1);
    EXPECT_EQ(sub.rows[0].value("title"), "Sub & co");
    EXPECT_EQ(sub.rows[0].value("category-id"), "1");

    const Parsed prod = parse(PictureFixture::bytes(fx.h.file("products.xml")));
    EXPECT_TRUE(prod.error.isEmpty()) << prod.error.toStdString();
    EXPECT_EQ(prod.fields, QStringList({"action", "desc", "id", "image", "subcategory-id", "title", "activo"}));
    // Products 100 and 101 are featured and active. Product 102 is left out.
    ASSERT_EQ(prod.rows.size(), 2) << "featured active products only";
    EXPECT_EQ(prod.rows[0].value("title"), hostilLeido);
    EXPECT_EQ(prod.rows[0].value("desc"), hostilLeido + "\n<p>&amp;</p>");
    // Prefix, a "/" added between, then the stored path unchanged, space included.
    EXPECT_EQ(prod.rows[0].value("image"), "http://tienda.example/img/fotos/a b.jpg") << "a slash is added";
    EXPECT_EQ(prod.rows[0].value("action"), "new");
    EXPECT_EQ(prod.rows[0].value("activo"), "1");
    EXPECT_EQ(prod.rows[1].value("image"), "") << "no picture, no prefix";
    EXPECT_FALSE(QFile::exists(fx.h.file("gamas.xml"))) << "ranges are off";

    const QByteArray version = PictureFixture::bytes(fx.h.file("version.xml"));
    EXPECT_TRUE(
        version.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<DATAPACKET Version=\"01122026103015\">"));
    EXPECT_TRUE(parse(version).error.isEmpty());
    // Each file sent must equal its local copy byte for byte.
    for (const char* name : {"categories.xml", "subcategories.xml", "products.xml", "version.xml"})
        EXPECT_EQ(PictureFixture::bytes(fx.remote(name)), PictureFixture::bytes(fx.h.file(name))) << name;

    // No featured product left: the four data files stay as they were, an
    // older gamas.xml is sent all the same, version.xml is new.
    fx.store.exec("update products set destacado = 0");
    // Kept so the next export can be shown to leave categories.xml untouched.
    const QByteArray categoriasAntes = PictureFixture::bytes(fx.h.file("categories.xml"));
    {
        QFile gamas(fx.h.file("gamas.xml"));
        ASSERT_TRUE(gamas.open(QIODevice::WriteOnly));
        gamas.write("<antiguo/>");
    }
    fx.h.clock.set(fx.h.clock.now().addDays(1));
    ExportarXML(f);
    EXPECT_EQ(PictureFixture::bytes(fx.h.file("categories.xml")), categoriasAntes);
    // A day later the stamp reads 02122026103015, so version.xml is rewritten on every export.
    EXPECT_EQ(parse(PictureFixture::bytes(fx.h.file("version.xml"))).version, "02122026103015");
    EXPECT_EQ(PictureFixture::bytes(fx.remote("gamas.xml")), QByteArray("<antiguo/>"));
    EXPECT_EQ(PictureFixture::bytes(fx.remote("version.xml")), PictureFixture::bytes(fx.h.file("version.xml")));
}

// A full disk (a file-size limit on this process plays it): the set of files
// keeps its older contents whole, those written before the one that does not
// fit included, and the failure names the file and the reason.
TEST(XmlExport, AFailedWriteLeavesTheOlderFilesWholeAndSaysWhichAndWhy) {
    PictureFixture fx;
    fx.connect();
    Form& f = fx.form();
    fx.store.exec("insert into categories (categories_id, parent_id, categories_status) values (1, 0, 1), (2, 1, 1)");
    fx.store.exec("insert into categories_description (categories_id, language_id, categories_name) values (1, 3, "
                  "'A'), (2, 3, 'B')");
    // Thirty products with 300-character descriptions: over 9000 bytes of description alone, so
    // products.xml cannot fit under the 4096-byte limit set below.
    for (int id = 100; id < 130; ++id) {
        fx.store.exec(
            QStringLiteral("insert into products (products_id, products_status, destacado, products_quantity, "
                           "products_price, products_date_added, products_weight, products_tax_class_id) "
                           "values (%1, 1, 1, 0, 0, now(), 0, 0)")
                .arg(id));
        fx.store.exec(QStringLiteral("insert into products_description (products_id, language_id, products_name, "
                                     "products_description) values (%1, 3, 'P', repeat('x', 300))")
                          .arg(id));
        fx.store.exec(
            QStringLiteral("insert into products_to_categories (products_id, categories_id) values (%1, 2)").arg(id));
    }
    // Older contents that must survive the failed export.
    for (const char* name : {"categories.xml", "products.xml"}) {
        QFile old(fx.h.file(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("<antiguo/>");
    }

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that exceeding the limit makes the write fail instead of killing the
    // test process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    // Caps every file this process writes at 4096 bytes.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString failure;
    try {
        ExportarXML(f);
    } catch (const FileError& e) {
        failure = e.message();
    }
    // The limit and the signal handler are restored before any assertion, so a failed check cannot
    // leave them in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(failure.contains("products.xml: El fichero supera el tamaño que se le permite"))
        << failure.toStdString();
    EXPECT_EQ(PictureFixture::bytes(fx.h.file("products.xml")), QByteArray("<antiguo/>"));
    EXPECT_EQ(PictureFixture::bytes(fx.h.file("categories.xml")), QByteArray("<antiguo/>")) << "written before it";
    // subcategories.xml did not exist before the export and still does not exist, although it is
    // written before products.xml.
    EXPECT_FALSE(QFile::exists(fx.h.file("subcategories.xml"))) << "written before it, new";
    // Files are written to hidden .tmp names first. None may remain after the failure.
    EXPECT_EQ(QDir(fx.h.dir.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), QStringList())
        << "no temporary file left";
}

// The FTP server lost while the run sends its XML files: the export ends at
// the first lost connection, and the run says so in its box, its error log
// and its history line.
TEST(XmlExport, ALostServerEndsTheExportAtTheFirstFileAndTheRunSaysSo) {
    PictureFixture fx;
    fx.set("Carga", "XML", true);
    test::TcpRelay relay(21);
    fx.config().writeString("FTP", "Servidor", QStringLiteral("127.0.0.1:%1").arg(relay.port()));
    // The relay goes silent at the first STOR command, the FTP upload, so the first file sent
    // meets a lost server.
    relay.faultAt("STOR ", 1, test::TcpRelay::Fault::Silent);

    Form& f = fx.form();
    // Short timeouts let the lost server be detected well within the 20-second bound checked
    // below.
    f.ftp().setTimeouts(2, 2, 2);
    QElapsedTimer timer;
    timer.start();
    f.userClick("btArtWeb");
    EXPECT_LT(timer.elapsed(), 20000);
    // Only one STOR reaches the relay: the export stops at the first lost file.
    EXPECT_EQ(relay.markersSeen(), 1) << "no file tried after the first lost one";

    // Other boxes may come before it, so every message is searched for the XML error box.
    bool errorBox = false;
    for (const Message& m : fx.h.ui.messages)
        errorBox = errorBox ||
                   (m.caption == "Error" && m.text.startsWith("Se ha producido un error en la exportación XML.\r\r"));
    EXPECT_TRUE(errorBox) << fx.h.ui.texts().join("\n").toStdString();
    // Exactly one error-log line for the export, even though several files were pending.
    EXPECT_EQ(f.mmErrLog.lines().filter("Exportación XML: ").size(), 1) << f.mmErrLog.lines().join("\n").toStdString();
    EXPECT_FALSE(f.ftp().connected());
    QFile history(fx.h.file("Historial.log"));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    // The history line records the export error.
    EXPECT_TRUE(
        QString::fromLatin1(history.readAll()).contains(" | Error: Se ha producido un error en la exportación XML."));
}
