// "Vista previa": the transfer run up to its merges, the list of what it
// changed in the shop, and a rollback that leaves every shop table as it was.
#include "form/PreviewList.h"
#include "catalogue/CatalogueFixture.h"
#include "catalogue/PictureFixture.h"
#include "form/RunHistory.h"
#include "ini/FileIo.h"
#include "staging/AccountMark.h"

#include <QDir>
#include <algorithm>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::CatalogueFixture;

namespace {

using Rows = QList<QStringList>;

struct PreviewFixture : CatalogueFixture {
    PreviewFixture() {
        for (const char* key : {"Articulos", "Precios", "Stocks"}) set("Carga", key, true);
    }

    // Every base table of the shop with its checksum, so that "as it was" means byte for byte.
    Rows checksums() {
        QStringList tables;
        for (const QStringList& r : store.query("show full tables where Table_type = 'BASE TABLE'"))
            tables << "`" + r.value(0) + "`";
        return store.query("checksum table " + tables.join(", ") + " extended");
    }

    // One preview; its list, or nothing when it showed none.
    std::optional<VistaPrevia> preview() {
        h.ui.previews.clear();
        form().userClick("btVistaPrevia");
        if (h.ui.previews.isEmpty()) return std::nullopt;
        EXPECT_EQ(h.ui.previews.size(), 1);
        EXPECT_EQ(h.ui.previewPaths.value(0), h.file(kVistaPreviaCsv));
        return h.ui.previews.value(0);
    }

    // A row as the tests write it: table, kind, key, changes.
    static Rows lines(const VistaPrevia& v) {
        Rows out;
        for (const FilaVistaPrevia& f : v.filas) out << QStringList{f.tabla, f.tipo, f.clave, f.detalle()};
        return out;
    }
};

} // namespace

// A shop up to date lists nothing; ERP changes are listed exactly, each
// changed column with its value now and after; the shop stays byte for byte
// as it was, and the saved date, the error log and the history say no run
// happened.
TEST(TransferPreview, ListsExactlyTheErpChangesAndLeavesTheShopAsItWas) {
    PreviewFixture fx;
    Form& f = fx.form();
    f.userClick("btArtWeb");
    ASSERT_EQ(fx.h.ui.messages.size(), 1) << fx.h.ui.texts().join("\n").toStdString();
    ASSERT_EQ(fx.h.ui.messages[0].caption, "Correcto");
    const QDateTime saved = fx.config().readDateTime("General", "FechaActualizacion", QDateTime());

    fx.h.ui.clear();
    const auto nada = fx.preview();
    ASSERT_TRUE(nada);
    EXPECT_EQ(PreviewFixture::lines(*nada), Rows()) << "an unchanged article is not listed for its stamps";
    EXPECT_EQ(nada->recuento(), QStringList({"Sin cambios."}));

    fx.erpExec("update articulos set nombre = 'Aceite suave; 0,4º' where idarticulos = 2");
    const Rows antes = fx.checksums();
    const Rows articulo2 = fx.rows("select products_model, products_name from products join products_description "
                                   "using (products_id) where products_id = 2");
    fx.h.ui.clear();
    const auto cambios = fx.preview(); // the key names the article as it would be after
    ASSERT_TRUE(cambios) << fx.h.ui.texts().join("\n").toStdString();
    EXPECT_EQ(fx.h.ui.messages.size(), 0) << fx.h.ui.texts().join("\n").toStdString();
    EXPECT_EQ(PreviewFixture::lines(*cambios),
              Rows({{"Artículos (textos)", "Cambiado", articulo2[0][0] + " Aceite suave; 0,4º",
                     "Nombre: " + articulo2[0][1] + " → Aceite suave; 0,4º"}}));
    EXPECT_EQ(fx.checksums(), antes);
    EXPECT_TRUE(fx.stagingTables().isEmpty());
    EXPECT_EQ(fx.config().readDateTime("General", "FechaActualizacion", QDateTime()), saved);
    EXPECT_EQ(f.lblproceso.text(), "Vista previa terminada: no se ha escrito nada en la tienda.");
    EXPECT_FALSE(f.store().isOpen());
    EXPECT_TRUE(readFileIfExists(fx.h.file(kHistoryFile)).value_or(QByteArray()).contains(" | Vista previa"))
        << "the history names the preview";

    // The run itself then writes what the preview listed, and nothing is left to list.
    f.userClick("btArtWeb");
    const auto despues = fx.preview();
    ASSERT_TRUE(despues);
    EXPECT_EQ(PreviewFixture::lines(*despues), Rows());
}

// A price changed by hand in the shop shows as a change back to the ERP's value.
TEST(TransferPreview, AHandEditInTheShopShowsAsDrift) {
    PreviewFixture fx;
    fx.form().userClick("btArtWeb");
    fx.store.exec("update products set products_price = 1.5 where products_id = 1");
    const Rows clave =
        fx.rows("select concat_ws(' ', products_model, products_name) from products join products_description "
                "using (products_id) where products_id = 1");
    const auto v = fx.preview();
    ASSERT_TRUE(v);
    EXPECT_EQ(PreviewFixture::lines(*v), Rows({{"Artículos", "Cambiado", clave[0][0], "Precio: 1,50 → 8,50"}}));
    EXPECT_EQ(fx.rows("select products_price from products where products_id = 1"), Rows({{"1.5000"}}));
}

// A preview writes nothing, so on a shop still without the mark that tells the
// ERP customers' accounts it leaves the customers out and says so; with the
// mark in place they are listed like the rest.
TEST(TransferPreview, LeavesTheCustomersOutUntilTheShopHoldsTheAccountMark) {
    PreviewFixture fx;
    fx.set("Carga", "Clientes", true);
    // A shop prepared before the mark existed.
    fx.store.exec("alter table customers drop column if exists cuenta_brivon");
    const Rows antes = fx.checksums();
    const auto sinMarca = fx.preview();
    ASSERT_TRUE(sinMarca) << fx.h.ui.texts().join("\n").toStdString();
    EXPECT_EQ(sinMarca->avisos.value(0).left(33), "Los clientes no se incluyen: la t");
    EXPECT_EQ(sinMarca->recuento().value(0), sinMarca->avisos.value(0));
    for (const FilaVistaPrevia& fila : sinMarca->filas) EXPECT_FALSE(fila.tabla.startsWith("Clientes"));
    EXPECT_EQ(fx.checksums(), antes) << "the mark is not added by a preview";

    for (const QString& sql : sentenciasMarcaCuentas()) fx.store.exec(sql);
    const auto conMarca = fx.preview();
    ASSERT_TRUE(conMarca);
    EXPECT_TRUE(conMarca->avisos.isEmpty());
    EXPECT_TRUE(std::any_of(conMarca->filas.cbegin(), conMarca->filas.cend(), [](const FilaVistaPrevia& fila) {
        return fila.tabla == "Clientes" && fila.tipo == "Nuevo";
    }));
}

// On a shop whose written tables cannot roll back the preview is refused
// before anything is written, naming the way to InnoDB.
TEST(TransferPreview, RefusedOnTablesWithoutTransactions) {
    PreviewFixture fx;
    fx.store.exec("alter table specials engine = MyISAM");
    const Rows antes = fx.checksums();
    EXPECT_FALSE(fx.preview());
    ASSERT_FALSE(fx.h.ui.messages.isEmpty());
    EXPECT_EQ(
        fx.h.ui.messages.last().text,
        "La vista previa no es posible en esta tienda: tiene tablas MyISAM (specials) que no deshacen cambios, y "
        "la vista previa prueba el traspaso y lo deshace. No se ha escrito nada.\r\"Scripts OsC\" (en "
        "\"Utilidades\") puede pasar esas tablas a InnoDB; haga antes una copia de seguridad de la base de datos.");
    EXPECT_TRUE(fx.form().EjecucionRechazada);
    EXPECT_EQ(fx.checksums(), antes);
    EXPECT_TRUE(fx.stagingTables().isEmpty());
}

// The saved list opens in a Spanish spreadsheet as it is and reads back field for field.
TEST(TransferPreview, TheCsvReadsBack) {
    VistaPrevia v;
    v.filas << FilaVistaPrevia{"Artículos",
                               "Cambiado",
                               "A-1 Aceite \"La Abuela\"; 1 l",
                               {{"Precio", "2,50", "2,75"}, {"Nombre", "Ñu\r\nviejo", "Ñu nuevo"}}}
            << FilaVistaPrevia{"Clientes", "Nuevo", "7 Ana Pérez", {}};
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.csv");
    guardarVistaPreviaCsv(v, path);
    const QByteArray bytes = *readFileIfExists(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFTabla;Tipo;Clave;Cambios\r\n"));
    EXPECT_EQ(leerCsv(bytes), Rows({{"Tabla", "Tipo", "Clave", "Cambios"},
                                    {"Artículos", "Cambiado", "A-1 Aceite \"La Abuela\"; 1 l",
                                     "Precio: 2,50 → 2,75; Nombre: Ñu viejo → Ñu nuevo"},
                                    {"Clientes", "Nuevo", "7 Ana Pérez", ""}}));
    EXPECT_EQ(v.recuento(), QStringList({"Artículos: 1 cambiado", "Clientes: 1 nuevo"}));
}

// The pictures a run would send, from the upload's own comparison with the
// server's listing: listed, none sent, no folder made.
TEST(TransferPreview, ListsThePicturesARunWouldSendAndSendsNone) {
    test::PictureFixture fx;
    fx.set("Carga", "Imagenes", true);
    fx.set("Carga", "Fabricantes", false);
    test::PictureFixture::copy("articulos/ace001_red.jpg", fx.root + "A/x.jpg");
    test::PictureFixture::copy("articulos/con001_red.gif", fx.root + "B/y.gif");
    fx.erpExec(QStringLiteral("update articulos set imagen_reducida_web = '%1'").arg(fx.root + "A/x.jpg"));
    fx.erpExec(QStringLiteral("update articulos set imagen_reducida_web = '%1' where idarticulos = 3")
                   .arg(fx.root + "B/y.gif"));
    Form& f = fx.form();
    auto porEnviar = [&] {
        fx.h.ui.previews.clear();
        f.userClick("btVistaPrevia");
        QStringList ficheros;
        for (const FilaVistaPrevia& fila : fx.h.ui.previews.value(0).filas)
            if (fila.tabla == "Imágenes (FTP)") ficheros << fila.cambios.value(0).despues;
        ficheros.sort();
        return ficheros;
    };
    EXPECT_EQ(porEnviar(), QStringList({"A/x.jpg", "B/y.gif", "sinfoto.jpg"}));
    EXPECT_EQ(QDir(fx.remote(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    f.userClick("btArtWeb");
    ASSERT_TRUE(QFile::exists(fx.remote("B/y.gif")));
    EXPECT_EQ(porEnviar(), QStringList());
    test::PictureFixture::copy("articulos/vin001_red.jpg", fx.root + "B/y.gif");
    EXPECT_EQ(porEnviar(), QStringList({"B/y.gif"}));
    EXPECT_NE(test::PictureFixture::bytes(fx.remote("B/y.gif")), test::PictureFixture::bytes(fx.root + "B/y.gif"));
}
