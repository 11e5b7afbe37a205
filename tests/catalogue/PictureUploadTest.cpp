// The picture upload of a transfer run against the loopback FTP server: the
// folders mirrored below the pictures folder, the placeholder, the error-log
// lines, refused paths, and a second run that sends nothing.
#include "pictures/FtpListing.h"
#include "catalogue/PictureFixture.h"
#include "support/TcpRelay.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::PictureFixture;

namespace {

struct ListingCase {
    const char* line;
    bool directorio;
    const char* nombre; // nullptr: not a folder, nothing more asked
    qint64 tamano;
};

} // namespace

TEST(FtpListing, ReadsUnixAndDosLines) {
    const QDateTime ahora(QDate(2026, 12, 13), QTime(10, 0));
    const ListingCase cases[] = {
        {"drwxr-xr-x    2 1000       1000             4096 Dec 13 01:20 Fotos", true, "Fotos", -1},
        {"drwxr-xr-x 2 ftp ftp 4096 Jan  2  2024 con  dos blancos", true, "con  dos blancos", -1},
        {"-rw-r--r--    1 1000       1000            12345 Dec 12 23:59 x y.jpg", false, "x y.jpg", 12345},
        {"lrwxrwxrwx    1 0 0 7 Dec 12 23:59 enlace -> Fotos", false, nullptr, 0},
        {"12-13-26  01:20AM       <DIR>          Fotos DOS", true, "Fotos DOS", -1},
        {"12-13-2026  13:05       2048 foto.gif", false, "foto.gif", 2048},
        {"total 12", false, nullptr, 0},
        {"", false, nullptr, 0},
    };
    for (const ListingCase& c : cases) {
        const auto e = leerEntradaListado(QString::fromUtf8(c.line), ahora);
        EXPECT_EQ(e.has_value() && e->directorio, c.directorio) << c.line;
        if (!c.nombre) continue;
        ASSERT_TRUE(e.has_value()) << c.line;
        EXPECT_EQ(e->directorio, c.directorio) << c.line;
        EXPECT_EQ(e->nombre, QString::fromUtf8(c.nombre)) << c.line;
        EXPECT_EQ(e->tamano, c.tamano) << c.line;
    }
    // A time without a year is this year's unless that lies ahead.
    EXPECT_EQ(leerEntradaListado("-rw-r--r-- 1 a b 1 Dec 12 23:59 f", ahora)->fecha,
              QDateTime(QDate(2026, 12, 12), QTime(23, 59)));
    EXPECT_EQ(leerEntradaListado("-rw-r--r-- 1 a b 1 Dec 31 23:59 f", ahora)->fecha,
              QDateTime(QDate(2025, 12, 31), QTime(23, 59)));
    EXPECT_EQ(leerEntradaListado("12-13-26  01:20PM 1 f", ahora)->fecha, QDateTime(QDate(2026, 12, 13), QTime(13, 20)));
}

namespace {

struct Caso {
    int articulo;
    QString ruta; // below the picture root; "" for an empty ERP path
};

} // namespace

TEST(PictureUpload, MirrorsFoldersFallsBackToThePlaceholderAndRefusesEscapes) {
    PictureFixture fx;
    fx.set("Carga", "Imagenes", true);
    fx.set("Carga", "Fabricantes", false);
    PictureFixture::copy("articulos/ace001_red.jpg", fx.root + "A1/x.jpg");
    PictureFixture::copy("articulos/con001_red.gif", fx.root + "A1/y.gif");
    PictureFixture::copy("articulos/ace002_red.png", fx.root + "W/w.png");
    PictureFixture::copy("articulos/vin001_red.jpg", fx.root + "con blancos #%/ñandú 'q'.jpg");
    PictureFixture::copy("articulos/vin001_red.jpg", fx.h.file("fuera.jpg"));
    {
        QFile texto(fx.root + "A1/texto.jpg");
        ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
        texto.write("no es una imagen");
    }
    const QString& r = fx.root;
    // Rows in article order; unnamed articles show x.jpg again (sent once).
    const Caso casos[] = {
        {1, r + "A1/x.jpg"},
        {2, r + "A1/y.gif"},                     // same folder: no new walk
        {3, QString(r + "W\\w.png")},            // a Windows separator
        {4, r + "B2/falta.jpg"},                 // missing: B2 made, placeholder there, logged
        {5, r + "con blancos #%/ñandú 'q'.jpg"}, // a real picture after the placeholder
        {8, r + "../fuera.jpg"},                 // would leave the pictures folder: refused, logged
        {10, QString()},                         // empty: placeholder into the pictures folder, logged
        {14, r + "A1/texto.jpg"},                // not a picture: placeholder, not logged
    };
    fx.erpExec(QStringLiteral("update articulos set imagen_reducida_web = '%1', imagen_ampliada_web = '%1'")
                   .arg(r + "A1/x.jpg"));
    for (const Caso& c : casos)
        fx.erpExec(QStringLiteral("update articulos set imagen_reducida_web = '%1' where idarticulos = %2")
                       .arg(QString(c.ruta).replace("'", "''"))
                       .arg(c.articulo));

    Form& f = fx.form();
    f.userClick("btArtWeb");

    EXPECT_EQ(f.mmErrLog.lines().join("\n").toStdString(),
              QStringList(
                  {"El artículo CON002 Espárragos de Navarra D.O. 500g ha fallado al cargar la imagen " + r +
                       "B2/falta.jpg (no existe " + r + "B2/falta.jpg)",
                   "El artículo LIM001 Lejía perfumada 2L tiene una ruta de imagen fuera de la carpeta de imágenes: " +
                       r + "../fuera.jpg",
                   "El artículo MEN001 Sartén antiadherente 24 cm ha fallado al cargar la imagen (sin ruta de imagen)"})
                  .join("\n")
                  .toStdString());
    const QByteArray sinFoto = PictureFixture::bytes(fx.h.file("sinfoto.jpg"));
    const std::pair<QString, QString> enviados[] = {
        {"A1/x.jpg", r + "A1/x.jpg"},
        {"A1/y.gif", r + "A1/y.gif"},
        {"W/w.png", r + "W/w.png"},
        {"con blancos #%/ñandú 'q'.jpg", r + "con blancos #%/ñandú 'q'.jpg"},
        {"B2/sinfoto.jpg", fx.h.file("sinfoto.jpg")},
        {"sinfoto.jpg", fx.h.file("sinfoto.jpg")},
    };
    for (const auto& [remoto, local] : enviados)
        EXPECT_EQ(PictureFixture::bytes(fx.remote(remoto)), PictureFixture::bytes(local)) << remoto.toStdString();
    EXPECT_FALSE(QFile::exists(fx.remote("A1/sinfoto.jpg"))) << "the placeholder goes once a real picture followed";
    EXPECT_FALSE(QFile::exists(fx.remote("A1/texto.jpg")));
    EXPECT_FALSE(QFile::exists(fx.remote("../fuera.jpg")));
    EXPECT_FALSE(QFile::exists(test::ftpHome() + "/catalog/fuera.jpg"));
    EXPECT_FALSE(sinFoto.isEmpty());

    // Every row counts, the refused and the failed ones included.
    const QString cuenta = "Imágenes de Artículos subidas: " + QString::number(f.Unidades.maximum());
    EXPECT_TRUE(fx.h.ui.lastText().contains(cuenta)) << fx.h.ui.lastText().toStdString();
    EXPECT_GE(f.Unidades.maximum(), 8);
}

TEST(PictureUpload, ASecondRunSendsOnlyWhatChanged) {
    PictureFixture fx;
    fx.set("Carga", "Imagenes", true);
    fx.set("Carga", "Fabricantes", false);
    PictureFixture::copy("articulos/ace001_red.jpg", fx.root + "A/x.jpg");
    PictureFixture::copy("articulos/con001_red.gif", fx.root + "B/y.gif");
    fx.erpExec(QStringLiteral("update articulos set imagen_reducida_web = '%1'").arg(fx.root + "A/x.jpg"));
    fx.erpExec(QStringLiteral("update articulos set imagen_reducida_web = '%1' where idarticulos = 3")
                   .arg(fx.root + "B/y.gif"));
    Form& f = fx.form();
    f.userClick("btArtWeb");
    ASSERT_EQ(PictureFixture::bytes(fx.remote("A/x.jpg")), PictureFixture::bytes(fx.root + "A/x.jpg"));

    // Tamper with the server's copies (same size) so that a resend shows.
    const auto marcar = [&](const QString& remoto) {
        QFile file(fx.remote(remoto));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() - 1);
        file.write("#");
    };
    marcar("A/x.jpg");
    marcar("B/y.gif");
    const QByteArray marcadoX = PictureFixture::bytes(fx.remote("A/x.jpg"));
    // y.gif changes at home: another size.
    PictureFixture::copy("articulos/ace002_red.png", fx.root + "B/y.gif");

    fx.h.ui.clear();
    f.userClick("btArtWeb");
    EXPECT_EQ(PictureFixture::bytes(fx.remote("A/x.jpg")), marcadoX) << "unchanged: not sent again";
    EXPECT_EQ(PictureFixture::bytes(fx.remote("B/y.gif")), PictureFixture::bytes(fx.root + "B/y.gif"))
        << "changed: sent";
    EXPECT_TRUE(fx.h.ui.lastText().contains("Imágenes de Artículos subidas: " + QString::number(f.Unidades.maximum())));

    // The setting that sends everything again.
    fx.config().writeBool("FTP", "Reenviar Imagenes", true);
    f.userClick("btArtWeb");
    EXPECT_EQ(PictureFixture::bytes(fx.remote("A/x.jpg")), PictureFixture::bytes(fx.root + "A/x.jpg"));
}

// The FTP server going away or going silent mid-upload (a relay in front of
// the shared server plays it): the upload logs what it hit and ends the image
// step with the kind's error box within the client's time limits, instead of
// waiting out every remaining row.
TEST(PictureUpload, ALostOrSilentServerEndsTheStepWithinTheLimits) {
    using Fault = test::TcpRelay::Fault;
    struct FaultCase {
        const char* marker; // the client's command the fault replaces
        int count;
        Fault fault;
        int sentBefore;  // files on the server when the fault struck
        bool uploadLine; // an "Error al subir en la carpeta" line for the file under way
    };
    const FaultCase cases[] = {
        {"STOR ", 3, Fault::Cut, 2, true},
        {"STOR ", 3, Fault::Silent, 2, true},
        {"LIST", 1, Fault::Silent, 0, false}, // the listing of the folder walk
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(std::string(c.marker) + (c.fault == Fault::Cut ? " cut" : " silent"));
        PictureFixture fx;
        fx.set("Carga", "Imagenes", true);
        fx.set("Carga", "Fabricantes", false);
        for (int id = 1; id <= 60; ++id)
            PictureFixture::copy("articulos/ace001_red.jpg", fx.root + QStringLiteral("A/%1.jpg").arg(id));
        fx.erpExec(
            QStringLiteral("update articulos set imagen_reducida_web = '%1A/' || idarticulos || '.jpg'").arg(fx.root));
        test::TcpRelay relay(21);
        fx.config().writeString("FTP", "Servidor", QStringLiteral("127.0.0.1:%1").arg(relay.port()));
        relay.faultAt(c.marker, c.count, c.fault);

        Form& f = fx.form();
        f.ftp().setTimeouts(2, 2, 2);
        QElapsedTimer timer;
        timer.start();
        f.userClick("btArtWeb");
        EXPECT_LT(timer.elapsed(), 20000);
        EXPECT_EQ(relay.markersSeen(), c.count) << "nothing was tried after the fault";

        bool errorBox = false;
        for (const Message& m : fx.h.ui.messages)
            errorBox =
                errorBox ||
                (m.caption == "Error" &&
                 m.text.startsWith("Se ha producido un error en el envío de las imágenes de los Artículos.\r\r"));
        EXPECT_TRUE(errorBox) << fx.h.ui.texts().join("\n").toStdString();
        EXPECT_EQ(QDir(fx.remote("A")).entryList(QDir::Files).size(), c.sentBefore);
        const QStringList subida = f.mmErrLog.lines().filter("Error al subir en la carpeta: ");
        EXPECT_EQ(subida.size(), c.uploadLine ? 1 : 0) << f.mmErrLog.lines().join("\n").toStdString();
        EXPECT_FALSE(f.ftp().connected());
    }
}

// Refusals by a working server: a file it will not store costs its line and
// the upload goes on; a folder it will not let the upload into ends the step.
TEST(PictureUpload, ARefusedFileIsLoggedARefusedFolderEndsTheStep) {
    PictureFixture fx;
    fx.set("Carga", "Imagenes", true);
    fx.set("Carga", "Fabricantes", false);
    // A folder the FTP account may list and enter but not write to.
    ASSERT_TRUE(QDir().mkpath(fx.remote("RO")));
    const QString& r = fx.root;
    const std::pair<int, QString> filas[] = {
        {1, "RO/x.jpg"},     // the file is refused
        {2, "OK/a.jpg"},     // sent: the upload went on
        {3, "RO/SUB/y.jpg"}, // SUB cannot be made, so not entered: the step ends
        {4, "OK/b.jpg"},     // never reached
    };
    PictureFixture::copy("articulos/ace001_red.jpg", r + "Z/z.jpg");
    fx.erpExec(QStringLiteral("update articulos set imagen_reducida_web = '%1'").arg(r + "Z/z.jpg"));
    for (const auto& [articulo, ruta] : filas) {
        PictureFixture::copy("articulos/ace001_red.jpg", r + ruta);
        fx.erpExec(QStringLiteral("update articulos set imagen_reducida_web = '%1' where idarticulos = %2")
                       .arg(r + ruta)
                       .arg(articulo));
    }

    Form& f = fx.form();
    f.userClick("btArtWeb");

    const QStringList subida = f.mmErrLog.lines().filter("Error al subir en la carpeta: ");
    ASSERT_EQ(subida.size(), 1) << f.mmErrLog.lines().join("\n").toStdString();
    // The remote folder and name with one separator, then the server's reason.
    EXPECT_TRUE(subida[0].contains("RO/x.jpg - ")) << subida[0].toStdString();
    EXPECT_FALSE(subida[0].contains('\\')) << subida[0].toStdString();
    EXPECT_TRUE(QFile::exists(fx.remote("OK/a.jpg")));
    EXPECT_FALSE(QFile::exists(fx.remote("OK/b.jpg")));
    EXPECT_FALSE(QFile::exists(fx.remote("Z/z.jpg")));
    bool errorBox = false;
    for (const Message& m : fx.h.ui.messages)
        errorBox = errorBox ||
                   (m.caption == "Error" &&
                    m.text.startsWith("Se ha producido un error en el envío de las imágenes de los Artículos.\r\r"));
    EXPECT_TRUE(errorBox) << fx.h.ui.texts().join("\n").toStdString();
}

TEST(PictureUpload, OneNameForTheShopAndTheFileWhateverTheRootsLastCharacter) {
    PictureFixture fx;
    fx.set("Carga", "Imagenes", true);
    fx.set("Carga", "Articulos", true);
    fx.set("Carga", "Fabricantes", false);
    // The root typed without its last separator, and a picture whose name is
    // longer than the shop's own picture column.
    const QString root = fx.root.chopped(1);
    fx.config().writeString("Brivon", "Imagenes", root);
    const QString largo = "Bazar/" + QString(70, QLatin1Char('l')) + ".jpg";
    PictureFixture::copy("articulos/ace001_red.jpg", fx.root + "A1/x.jpg");
    PictureFixture::copy("articulos/ace002_red.png", fx.root + largo);
    fx.erpExec(QStringLiteral("update articulos set imagen_reducida_web = '%1'").arg(QString(root + "\\A1\\x.jpg")));
    fx.erpExec(
        QStringLiteral("update articulos set imagen_reducida_web = '%1' where idarticulos = 2").arg(fx.root + largo));
    fx.store.exec("alter table products modify products_image varchar(64)");

    Form& f = fx.form();
    f.userClick("btArtWeb");
    const QString image = "select products_image from products where products_id = %1";
    EXPECT_EQ(fx.rows(image.arg(1)).value(0).value(0), fx.sub + "/A1/x.jpg");
    EXPECT_EQ(PictureFixture::bytes(fx.remote("A1/x.jpg")), PictureFixture::bytes(fx.root + "A1/x.jpg"));
    // Too long for the column: the placeholder, never a cut name, and a line.
    EXPECT_EQ(fx.rows(image.arg(2)).value(0).value(0), fx.sub + "/sinfoto.jpg");
    EXPECT_TRUE(QFile::exists(fx.remote("sinfoto.jpg")));
    const QStringList log = f.mmErrLog.lines();
    EXPECT_TRUE(log.filter("(products.products_image) no admite \"" + fx.sub + "/" + largo + "\" por largo").size() ==
                1)
        << log.join('\n').toStdString();
    // The closing message counts the lines of the log.
    const QString count = log.size() == 1
                              ? QStringLiteral("\r\rSe ha anotado 1 línea en Errores_Varmeta.log.")
                              : QStringLiteral("\r\rSe han anotado %1 líneas en Errores_Varmeta.log.").arg(log.size());
    EXPECT_TRUE(fx.h.ui.lastText().endsWith(count)) << fx.h.ui.lastText().toStdString();

    // With the column as the schema scripts leave it, the whole name is stored and sent.
    fx.store.exec("alter table products modify products_image varchar(255)");
    fx.h.ui.clear();
    f.mmErrLog.setLines({});
    f.userClick("btArtWeb");
    EXPECT_EQ(fx.rows(image.arg(2)).value(0).value(0), fx.sub + "/" + largo);
    EXPECT_EQ(PictureFixture::bytes(fx.remote(largo)), PictureFixture::bytes(fx.root + largo));
    EXPECT_FALSE(fx.h.ui.lastText().contains("Errores_Varmeta.log")) << fx.h.ui.lastText().toStdString();
}
