// The manufacturers, tax-class and category stages against the real ERP and
// shop databases: the rows they leave, their counters on a first and a
// second run, and what leaves or re-enters the selection.
#include "catalogue/CategoriesStage.h"
#include "catalogue/ManufacturersStage.h"
#include "catalogue/TaxClassesStage.h"
#include "staging/TransferContext.h"
#include "clients/erp/ErpQuery.h"
#include "clients/store/StoreStatement.h"
#include "catalogue/CatalogueFixture.h"

#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::CatalogueFixture;

namespace {

using Rows = QList<QStringList>;

// The stamp the first run writes, as the shop reads it back; the expectations compare date_added
// with it.
const QString kFirst = QStringLiteral("2026-12-01 10:30:15");
const QString kSecond = QStringLiteral("2026-12-02 09:00:00");

// Moves the fixture's clock to the moment kSecond names, so stamps written after this call are
// told apart from the first run's.
void nextDay(CatalogueFixture& fx) { fx.h.clock.set(QDateTime(QDate(2026, 12, 2), QTime(9, 0, 0))); }

} // namespace

// Four manufacturers are staged; the first run inserts them and the second counts all four as
// updated even though only their URLs were tampered with.
TEST(ManufacturersStage, FirstRunInsertsSecondRunUpdatesEveryStagedManufacturer) {
    CatalogueFixture fx;
    // A manufacturer known only in another language still gets a row in the shop language.
    fx.store.exec("insert into manufacturers_info (manufacturers_id, languages_id, manufacturers_url) values (1, 1, "
                  "'http://en.example')");
    fx.connect();
    // The image sub-folder: every manufacturers_image below starts with it, including the
    // placeholder.
    fx.form().edFtpImg.setText("marcas/");
    // A new context per run, so each run's counters are read on their own.
    TransferContext first(fx.form());
    etapaFabricantes(first);
    EXPECT_EQ(first.counters.FabricantesNuevos, 4);
    EXPECT_EQ(first.counters.FabricantesActualizados, 0);
    // Missing or empty logos give the placeholder, behind the sub-folder like the others.
    EXPECT_EQ(fx.rows("select manufacturers_id, manufacturers_name, manufacturers_image, date_added from manufacturers "
                      "order by 1"),
              Rows({{"1", "Olivares del Sur", "marcas/logos/olivares.jpg", kFirst},
                    {"2", "Bodegas Peñafiel", "marcas/logos/penafiel.gif", kFirst},
                    {"3", "Limpiezas Ñandú", "marcas/sinfoto.jpg", kFirst},
                    {"4", "Casa & Menaje", "marcas/sinfoto.jpg", kFirst}}));
    // The language 1 row inserted before the run stays as it was; each manufacturer gets one row
    // in language 3, with an empty URL where the ERP has none.
    EXPECT_EQ(fx.rows("select manufacturers_id, languages_id, manufacturers_url, url_clicked from manufacturers_info "
                      "order by 1, 2"),
              Rows({{"1", "1", "http://en.example", "0"},
                    {"1", "3", "http://www.olivares.example", "0"},
                    {"2", "3", "http://www.penafiel.example", "0"},
                    {"3", "3", "", "0"},
                    {"4", "3", "", "0"}}));
    // No staging table outlives the stage.
    EXPECT_TRUE(fx.stagingTables().isEmpty());

    nextDay(fx);
    // Spoils the shop-language URLs so the second run has to bring them back from the ERP, which
    // the check on manufacturer 2 confirms.
    fx.store.exec("update manufacturers_info set manufacturers_url = 'x' where languages_id = 3");
    TransferContext second(fx.form());
    etapaFabricantes(second);
    EXPECT_EQ(second.counters.FabricantesNuevos, 0);
    EXPECT_EQ(second.counters.FabricantesActualizados, 4);
    // All four keep the first run's date_added and carry the second run's last_modified.
    EXPECT_EQ(fx.rows("select count(*) from manufacturers where date_added = '" + kFirst + "' and last_modified = '" +
                      kSecond + "'"),
              Rows({{"4"}}));
    EXPECT_EQ(
        fx.rows("select manufacturers_url from manufacturers_info where manufacturers_id = 2 and languages_id = 3"),
        Rows({{"http://www.penafiel.example"}}));
    // Still five rows: the rewrite adds no duplicate and leaves the other-language row in place.
    EXPECT_EQ(fx.rows("select count(*) from manufacturers_info"), Rows({{"5"}}));
}

// Each class the ERP sends carries exactly the ERP's rate in the shop's tax
// zone (geo zone 1): the shop's sample 7 % of class 1 becomes 21 %, a second
// rate of the class there goes, a rate of another geo zone stays.
TEST(TaxClassesStage, EachClassCarriesTheErpRateInTheShopZone) {
    CatalogueFixture fx;
    // Rate 20 is a second rate of class 1 in zone 1 and must be removed; rate 21 belongs to zone 7
    // and must survive.
    fx.store.exec(
        "insert into tax_rates (tax_rates_id, tax_zone_id, tax_class_id, tax_priority, tax_rate, tax_description, "
        "date_added) values (20, 1, 1, 2, 1.5, 'Recargo', now()), (21, 7, 1, 1, 0, 'Canarias', now())");
    fx.connect();
    TransferContext first(fx.form());
    etapaTiposIva(first);
    // The VAT type used by no article is not selected.
    EXPECT_EQ(fx.rows("select tax_class_id, tax_class_title, tax_class_description from tax_class order by 1"),
              Rows({{"1", "IVA General 21%", "IVA General 21%"},
                    {"2", "IVA Reducido 10%", "IVA Reducido 10%"},
                    {"3", "IVA Superreducido 4%", "IVA Superreducido 4%"}}));
    // Ordered by class then zone, so the zone 7 rate sits between class 1's zone 1 rate and class
    // 2.
    const QString sql = "select tax_zone_id, tax_class_id, tax_priority, tax_rate, tax_description from tax_rates "
                        "order by tax_class_id, tax_zone_id";
    // Rates come back with four decimals; class 1 keeps one zone 1 rate at priority 1 with the
    // ERP's 21.
    EXPECT_EQ(fx.rows(sql), Rows({{"1", "1", "1", "21.0000", "IVA General 21%"},
                                  {"7", "1", "1", "0.0000", "Canarias"},
                                  {"1", "2", "1", "10.0000", "IVA Reducido 10%"},
                                  {"1", "3", "1", "4.0000", "IVA Superreducido 4%"}}));

    // A changed percentage reaches the rate; no second rate appears.
    fx.erpExec("update tablaiva set porcentajeiva = 12 where idtablaiva = 2");
    nextDay(fx);
    fx.connect();
    TransferContext second(fx.form());
    etapaTiposIva(second);
    EXPECT_EQ(fx.rows("select tax_rate from tax_rates where tax_class_id = 2"), Rows({{"12.0000"}}));
    // Still four rates: the changed percentage updates the existing rate instead of adding one.
    EXPECT_EQ(fx.rows("select count(*) from tax_rates"), Rows({{"4"}}));
    // Only class 2's rate is stamped with the second run's time, and no tax_class row is
    // rewritten.
    EXPECT_EQ(fx.rows("select tax_class_id from tax_rates where last_modified = '" + kSecond + "'"), Rows({{"2"}}));
    EXPECT_EQ(fx.rows("select count(*) from tax_class where last_modified = '" + kSecond + "'"), Rows({{"0"}}));
}

TEST(CategoriesStage, FamiliesLeavingTheSelectionAreSwitchedOffAndComeBack) {
    CatalogueFixture fx;
    fx.connect();
    Form& f = fx.form();
    TransferContext first(f);
    etapaFamilias(first);
    // Eight is three groups plus five families: families 1, 2, 3, 5 and 6.
    EXPECT_EQ(first.counters.CategoriasNuevas, 8);
    EXPECT_EQ(first.counters.CategoriasActualizadas, 0);
    // Groups count their sort order from 0, families from 1; the unpublished family 4 is left out.
    EXPECT_EQ(
        fx.rows("select c.categories_id, parent_id, sort_order, categories_status, categories_name from categories c "
                "join categories_description d on d.categories_id = c.categories_id and d.language_id = 3 order by 1"),
        Rows({{"1", "10001", "1", "1", "Aceites"},
              {"2", "10001", "2", "1", "Conservas"},
              {"3", "10002", "3", "1", "Vinos y cavas"},
              {"5", "10003", "4", "1", "Limpieza"},
              {"6", "10003", "5", "1", "Menaje de cocina"},
              {"10001", "0", "0", "1", "Alimentación seca"},
              {"10002", "0", "1", "1", "Bebidas"},
              {"10003", "0", "2", "1", "Hogar"}}));
    EXPECT_EQ(fx.rows("select count(*) from categories_description"), Rows({{"8"}}));

    // Activities 1 to 2 leave out the group Hogar and its two families.
    nextDay(fx);
    // Narrowing the last activity to 2 takes group Hogar and its families out of the selection.
    f.cbxActividadFinal.setText("2");
    TransferContext second(f);
    etapaFamilias(second);
    EXPECT_EQ(second.counters.CategoriasNuevas, 0);
    // Switching rows off is not counted as an update.
    EXPECT_EQ(second.counters.CategoriasActualizadas, 0) << "the families in range are as they were";
    // Rows that left the selection stay in the shop with status 0 instead of being deleted.
    EXPECT_EQ(fx.rows("select categories_id from categories where categories_status = 0 order by 1"),
              Rows({{"5"}, {"6"}, {"10003"}}));

    // Widening the range back to 5 brings them into the selection again.
    f.cbxActividadFinal.setText("5");
    TransferContext third(f);
    etapaFamilias(third);
    EXPECT_EQ(third.counters.CategoriasNuevas, 0);
    // Turning the three back on counts as three updates, not as new categories.
    EXPECT_EQ(third.counters.CategoriasActualizadas, 3) << "the three switched on again";
    EXPECT_EQ(fx.rows("select count(*) from categories where categories_status = 1"), Rows({{"8"}}));
    EXPECT_TRUE(fx.stagingTables().isEmpty());
}

// Each block uses its own fixture, so the two range options never meet.
TEST(CategoriesStage, RangesGoToBrandOrBecomeCategoriesByTheShopModule) {
    // Brand mode: one row per range and manufacturer; range 3 has two manufacturers.
    {
        CatalogueFixture fx;
        fx.set("Opciones", "Gamas_Brand", true);
        fx.connect();
        TransferContext first(fx.form());
        etapaFamilias(first);
        // Four rows from three ranges, because range 3 appears once per manufacturer.
        EXPECT_EQ(first.counters.GamasNuevas, 4);
        EXPECT_EQ(fx.rows("select brand_id, manufacturers_id, brand_name, date_added from brand order by 1, 2"),
                  Rows({{"1", "2", "Gran Reserva", kFirst},
                        {"2", "1", "Ecológica", kFirst},
                        {"3", "3", "Profesional", kFirst},
                        {"3", "4", "Profesional", kFirst}}));
        // In brand mode no range becomes a category in the 30000 block.
        EXPECT_EQ(fx.rows("select count(*) from categories where categories_id >= 30000"), Rows({{"0"}}));
        nextDay(fx);
        TransferContext second(fx.form());
        etapaFamilias(second);
        // A second run over unchanged ranges neither inserts nor updates.
        EXPECT_EQ(second.counters.GamasNuevas, 0);
        EXPECT_EQ(second.counters.GamasActualizadas, 0);
    }
    // Category mode: ranges under the family of their articles, at 30000 + id.
    {
        CatalogueFixture fx;
        // The option key is used exactly as spelled.
        fx.set("Opciones", "Gamas_Caterorias", true);
        // Limits the selection to activities 2 to 3.
        fx.setActivities(2, 3);
        fx.connect();
        TransferContext first(fx.form());
        etapaFamilias(first);
        EXPECT_EQ(first.counters.CategoriasNuevas, 6);
        EXPECT_EQ(first.counters.GamasNuevas, 0);
        // Each range sits under the family of its articles, at 30000 plus its id, with sort orders
        // 1 and 2 in id order.
        EXPECT_EQ(fx.rows("select c.categories_id, parent_id, sort_order, categories_name from categories c join "
                          "categories_description d on d.categories_id = c.categories_id where c.categories_id >= "
                          "30000 order by 1"),
                  Rows({{"30001", "3", "1", "Gran Reserva"}, {"30003", "5", "2", "Profesional"}}));
        EXPECT_EQ(fx.rows("select count(*) from brand"), Rows({{"0"}}));

        // A range that leaves the selection is switched off; the others are as they were.
        fx.erpExec("update articulos set descatalogado = 1 where idarticulos = 8");
        nextDay(fx);
        fx.connect();
        TransferContext second(fx.form());
        etapaFamilias(second);
        // Switching range 30003 off is not counted as an update, matching the families above.
        EXPECT_EQ(second.counters.CategoriasActualizadas, 0);
        // By these rows, discontinuing article 8 empties range 3's selection and nothing else.
        EXPECT_EQ(fx.rows("select categories_id from categories where categories_status = 0"), Rows({{"30003"}}));
    }
}

// Both passes share one fixture: the filtered pass runs first, against a shop still without
// manufacturer 4, and the unfiltered pass then brings it in.
TEST(CatalogueSelects, PublishOnWebFiltersFamiliesAndArticles) {
    CatalogueFixture fx;
    fx.erpExec("update articulos set publicar_articulo_web = 0 where fabricante = 4");
    fx.connect();
    Form& f = fx.form();
    for (bool soloPublicados : {true, false}) {
        SCOPED_TRACE(soloPublicados ? "Publicar en Web" : "sin comprobar");
        (soloPublicados ? f.rbPublicarWebSi : f.rbPublicarWebNo).setChecked(true);
        // A new context per pass keeps the passes' counters apart.
        TransferContext ctx(f);
        etapaFabricantes(ctx);
        etapaFamilias(ctx);
        // Manufacturer 4's articles are all unpublished, so with the filter on nothing is left to
        // bring it in.
        EXPECT_EQ(fx.rows("select count(*) from manufacturers where manufacturers_id = 4"),
                  Rows({{soloPublicados ? "0" : "1"}}));
        // Category 4 is active only when unpublished articles are let through.
        EXPECT_EQ(fx.rows("select count(*) from categories where categories_id = 4 and categories_status = 1"),
                  Rows({{soloPublicados ? "0" : "1"}}));
    }
}

TEST(StageRunner, LongFillersStreamTheRowsAndShowTheirProgress) {
    CatalogueFixture fx;
    fx.connect();
    Form& f = fx.form();
    QStringList labels;
    // Records every text the article progress label takes, in order.
    f.onControlChanged = [&](Control& c) {
        if (&c == &f.lblProgArt) labels << c.text();
    };
    // A one-column staging table, given by its name and the statement that creates it.
    const StagingTable campos{QStringLiteral("camposweb"),
                              QStringLiteral("create table camposweb (nombre varchar(64))")};
    StagingLoad carga;
    carga.insert = QStringLiteral("insert into camposweb (nombre) values (:nombre)");
    // Copies the select's nombre column into the insert's :nombre parameter; the third argument is
    // unused here.
    carga.bind = [](const ErpQuery& row, StagingRow& insert, int) {
        insert.bind(QStringLiteral("nombre"), row.text(QStringLiteral("nombre")));
    };
    // Each row's fallo gives an empty string.
    carga.fallo = [](const ErpQuery&) { return QString(); };
    // Prefix of every progress text, as in "Campo 100 de 250".
    carga.prefijoProgreso = QStringLiteral("Campo ");
    // The three parts run in turn: the select text built from the form, the table creation, then
    // the load that streams the selected rows into it.
    ejecutarStaging(f,
                    {[](Form&) { return QStringLiteral("select rdb$field_name as nombre from rdb$fields order by 1"); },
                     [&](Form& form) { crearStaging(form, campos); }, carga});
    // The select is kept on the form exactly as built.
    EXPECT_EQ(f.SentenciaSQL, "select rdb$field_name as nombre from rdb$fields order by 1") << "shown by --print";

    // The total comes from the staged rows, so the expected progress texts follow whatever the
    // ERP's own field list holds.
    const int total = fx.rows("select count(*) from camposweb").value(0).value(0).toInt();
    // Over 200 rows guarantees at least two progress steps.
    ASSERT_GT(total, 200);
    QStringList expected;
    // One text per full hundred rows and then an empty one that clears the label; for 250 rows
    // that is "Campo 100 de 250", "Campo 200 de 250", "".
    for (int n = 100; n <= total; n += 100) expected << QStringLiteral("Campo %1 de %2").arg(n).arg(total);
    expected << QString();
    EXPECT_EQ(labels, expected);
}
