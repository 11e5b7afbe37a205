// Properties, article-property links and related articles in the shop after
// a first run, after a second run with "Según Fechas", and after links were
// deleted in the ERP; the additional pictures of the articles.
#include "catalogue/PictureFixture.h"

#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::CatalogueFixture;
using brivon::test::PictureFixture;

namespace {

using Rows = QList<QStringList>;

std::string show(const Rows& rows) {
    QStringList lines;
    for (const QStringList& r : rows) lines << r.join(u'|');
    return lines.join("; ").toStdString();
}

} // namespace

TEST(PropertiesAndLinks, FollowTheErpIncludingDeletions) {
    CatalogueFixture fx;
    for (const char* key : {"Propiedades", "Articulos Propiedades", "Articulos relacionados"})
        fx.set("Carga", key, true);
    Form& f = fx.form();
    f.userClick("btArtWeb");
    ASSERT_TRUE(fx.h.ui.lastText().contains("Propiedades: Nuevas: 5, Actualizadas: 0"))
        << fx.h.ui.lastText().toStdString();
    EXPECT_TRUE(fx.h.ui.lastText().contains("  Propiedades: Nuevas: 4, Actualizadas: 0\r  Relacionados: Nuevas: 5, "
                                            "Actualizadas: 0"))
        << fx.h.ui.lastText().toStdString();

    const Rows propiedades = fx.rows("select properties_id, properties_name, properties_image, "
                                     "coalesce(properties_memo, 'NULL') from properties order by properties_id");
    ASSERT_EQ(propiedades.size(), 5) << show(propiedades);
    EXPECT_EQ(propiedades[1], QStringList({"1", "Ecológico", "propiedades/ecologico.png",
                                           "Producto de agricultura ecológica certificada."}));
    EXPECT_EQ(propiedades[2].value(2), "sinfoto.jpg") << "picture file missing";
    EXPECT_EQ(propiedades[3].value(2), "propiedades/sin gluten.jpg");
    EXPECT_EQ(propiedades[4].value(2), "sinfoto.jpg") << "empty picture path";

    const QString enlaces = "select properties_id, products_id from products_to_properties order by 2, 1";
    const QString relaciones =
        "select pop_products_id_master, pop_products_id_slave from products_related_products order by 1, 2";
    // Discontinued (9) and out-of-range (11) articles have no links; a pair
    // goes when one of its articles is current and published.
    EXPECT_EQ(fx.rows(enlaces), Rows({{"1", "1"}, {"3", "1"}, {"1", "3"}, {"2", "5"}})) << show(fx.rows(enlaces));
    EXPECT_EQ(fx.rows(relaciones), Rows({{"1", "2"}, {"1", "5"}, {"2", "1"}, {"5", "6"}, {"9", "1"}}))
        << show(fx.rows(relaciones));

    // Pairs are directed: (1, 2) going leaves (2, 1). Links gone from the ERP and a shop link of an article outside the
    // selection are deleted even by a "Según Fechas" run that takes no link
    // as changed; the unchanged links stay.
    fx.erpExec("delete from articulospropiedades where id_articulospropiedades_arpr = 3 and id_articulos_arpr = 1");
    fx.erpExec("delete from articulosrelacionados where id_articulos_arre = 1 and id_articulosrelacionados_arre = 2");
    fx.store.exec("insert into products_to_properties (properties_id, products_id) values (4, 11)");
    f.rbTraspasarPorFecha2.setChecked(true);
    fx.h.ui.clear();
    f.userClick("btArtWeb");
    EXPECT_TRUE(fx.h.ui.lastText().contains("  Propiedades: Nuevas: 0, Actualizadas: 0\r  Relacionados: Nuevas: 0, "
                                            "Actualizadas: 0"))
        << fx.h.ui.lastText().toStdString();
    EXPECT_EQ(fx.rows(enlaces), Rows({{"1", "1"}, {"1", "3"}, {"2", "5"}})) << show(fx.rows(enlaces));
    EXPECT_EQ(fx.rows(relaciones), Rows({{"1", "5"}, {"2", "1"}, {"5", "6"}, {"9", "1"}})) << show(fx.rows(relaciones));
    EXPECT_TRUE(fx.stagingTables().isEmpty());
}

TEST(AdditionalPictures, SixSlotsPerArticleWithAndWithoutASubFolder) {
    // Article 1 gets eight pictures: the first six count, in ERP order.
    const auto masImagenes = [](CatalogueFixture& fx) {
        for (int i = 3; i <= 8; ++i)
            fx.erpExec(QStringLiteral(
                           "insert into articulosimagenes (fx_idarticulosimagenes, id_articulos_arim, fx_orden_arim, "
                           "rutaimagen_arim, publicarweb_arim) values (%1, 1, %2, '%3', 1)")
                           .arg(100 + i)
                           .arg(i)
                           .arg(test::ErpTestDb::picturesRoot() + "adicionales/vin001_1.jpg"));
    };
    const QString subimagenes = "select products_id, coalesce(products_subimage1, 'NULL'), "
                                "coalesce(products_subimage2, 'NULL'), coalesce(products_subimage3, 'NULL'), "
                                "coalesce(products_subimage4, 'NULL'), coalesce(products_subimage5, 'NULL'), "
                                "coalesce(products_subimage6, 'NULL') from products where products_id in (1, 5) "
                                "order by 1";
    {
        CatalogueFixture fx;
        for (const char* key : {"Articulos", "Articulos Imagenes"}) fx.set("Carga", key, true);
        fx.set("Carga", "Omitir Preguntas", false);
        masImagenes(fx);
        fx.h.ui.answers.push_back(MsgResult::Cancel); // no picture upload
        fx.form().userClick("btArtWeb");
        // The missing third picture of article 5 is the bare placeholder: null.
        EXPECT_EQ(fx.rows(subimagenes),
                  Rows({{"1", "adicionales/ace001_1.gif", "adicionales/vin001_1.jpg", "adicionales/vin001_1.jpg",
                         "adicionales/vin001_1.jpg", "adicionales/vin001_1.jpg", "adicionales/vin001_1.jpg"},
                        {"5", "adicionales/vin001_1.jpg", "adicionales/vin001_2.png", "NULL", "", "", ""}}))
            << show(fx.rows(subimagenes));
    }
    {
        PictureFixture fx;
        fx.config().writeString("Brivon", "Imagenes", test::ErpTestDb::picturesRoot());
        for (const char* key : {"Articulos", "Articulos Imagenes"}) fx.set("Carga", key, true);
        fx.form().userClick("btArtWeb");
        const QString s = fx.sub + "/";
        EXPECT_EQ(fx.rows(subimagenes).value(1),
                  QStringList({"5", s + "adicionales/vin001_1.jpg", s + "adicionales/vin001_2.png", s + "sinfoto.jpg",
                               "", "", ""}))
            << show(fx.rows(subimagenes));
        // The same rows went up as pictures, the missing one as the placeholder in its folder.
        const QString adicionales = test::ErpTestDb::picturesRoot() + "adicionales/";
        EXPECT_EQ(PictureFixture::bytes(fx.remote("adicionales/vin001_2.png")),
                  PictureFixture::bytes(adicionales + "vin001_2.png"));
        EXPECT_TRUE(QFile::exists(fx.remote("adicionales/sinfoto.jpg")));
        EXPECT_TRUE(fx.form().mmErrLog.lines().contains("La imagen adicional del artículo VIN001 Vino tinto Rioja Gran "
                                                        "Reserva 2015 75cl ha fallado al cargar la imagen " +
                                                        adicionales + "vin001_3.jpg (no existe " + adicionales +
                                                        "vin001_3.jpg)"))
            << fx.form().mmErrLog.lines().join("\n").toStdString();
    }
}
