// The articles stage against the real ERP and shop databases: products,
// prices per tariff, offers, the page choices that change what is written,
// and what leaves or re-enters the selection.
#include "catalogue/ProductsStage.h"
#include "staging/TransferContext.h"
#include "catalogue/CatalogueFixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::CatalogueFixture;

namespace {

using Rows = QList<QStringList>;

const QString kFirst = QStringLiteral("2026-12-01 10:30:15");

void activar(Control& c, bool on = true) {
    c.setEnabled(true);
    c.setDown(on);
}

// Prices and stock on, as a catalogue run with both chosen.
void preciosYStock(Form& f) {
    activar(f.cbPreciosArt);
    activar(f.cbStock);
}

TransferContext subir(CatalogueFixture& fx) {
    TransferContext ctx(fx.form());
    etapaArticulos(ctx);
    return ctx;
}

} // namespace

TEST(ProductsStage, FirstRunInsertsSecondRunUpdatesAndLeaversAreSwitchedOff) {
    CatalogueFixture fx;
    fx.store.exec("insert into products (products_id, products_quantity, products_status, products_price, "
                  "products_date_added, products_weight, products_tax_class_id) values (99, 1, 1, 5, now(), 0, 1)");
    fx.connect();
    Form& f = fx.form();
    preciosYStock(f);
    const TransferContext first = subir(fx);
    EXPECT_EQ(first.counters.ArticulosNuevos, 10);
    EXPECT_EQ(first.counters.ArticulosActualizados, 0);
    EXPECT_EQ(first.counters.ArticulosDesactivados, 1) << "the shop's own product 99";
    EXPECT_TRUE(fx.h.ui.texts().isEmpty()) << fx.h.ui.texts().join("\n").toStdString();
    EXPECT_TRUE(fx.stagingTables().isEmpty());

    // Stock sums every warehouse; the default web tariff gives the price; a
    // missing picture gives the placeholder; a missing range no brand.
    EXPECT_EQ(fx.rows("select products_id, products_codigo_brivon, products_model, products_image, products_price, "
                      "products_quantity, products_weight, products_status, products_tax_class_id, manufacturers_id, "
                      "novedad, destacado, brand_id, products_date_added from products where products_id in (1, 2, 7, "
                      "8) order by 1"),
              Rows({{"1", "ACE001", "Virgen extra, botella de 1 litro", "articulos/ace001_red.jpg", "8.5000", "110",
                     "0.92", "1", "2", "1", "1", "1", "2", kFirst},
                    {"2", "ACE002", "Girasol, botella de 1 litro", "articulos/ace002_red.png", "1.9500", "0", "0.92",
                     "1", "2", "1", "0", "0", QString(), kFirst},
                    {"7", "AGU001", "Botella de 1,5 litros", "sinfoto.jpg", "0.4500", "0", "1.50", "1", "3", QString(),
                     "0", "0", QString(), kFirst},
                    {"8", "LIM001", "Garrafa de 2 litros", "sinfoto.jpg", "1.7500", "-3", "2.10", "1", "1", "3", "0",
                     "0", "3", kFirst}}));
    EXPECT_EQ(fx.rows("select products_id, language_id, products_name, products_description, products_url from "
                      "products_description where products_id in (1, 2) order by 1"),
              Rows({{"1", "3", "Aceite de oliva virgen extra 1L",
                     "Aceite de oliva virgen extra de primera presión en frío. Ideal para ensaladas & tostadas.", ""},
                    {"2", "3", "Aceite de girasol 'La Abuela' 1L", "", ""}}));
    EXPECT_EQ(
        fx.rows(
            "select products_id, categories_id from products_to_categories where products_id in (1, 5, 10) order by 1"),
        Rows({{"1", "1"}, {"5", "3"}, {"10", "6"}}));
    // Offers: current; ended; ended but forced; current at price 0 (the tariff
    // price); future; forced without dates.
    EXPECT_EQ(fx.rows("select products_id, specials_new_products_price, specials_date_added, expires_date, status, "
                      "novedad_web, destacados_web, superofertas_web, oferta_web from specials "
                      "where products_id in (1, 2, 3, 4, 7, 14) order by 1"),
              Rows({{"1", "7.5000", "2000-01-01 00:00:00", "2099-12-31 23:59:59", "1", "1", "1", "0", "0"},
                    {"2", "-1.0000", "2000-01-01 00:00:00", "2001-01-01 00:00:00", "0", "0", "0", "0", "0"},
                    {"3", "3.2500", "2000-01-01 00:00:00", "2001-01-01 00:00:00", "1", "0", "0", "0", "1"},
                    {"4", "4.9500", "2000-01-01 00:00:00", "2099-12-31 23:59:59", "1", "1", "0", "0", "0"},
                    {"7", "0.3500", QString(), QString(), "0", "0", "0", "0", "1"},
                    {"14", "-1.0000", "2098-01-01 00:00:00", "2099-12-31 23:59:59", "0", "0", "0", "1", "0"}}));

    // Activities 1 to 2 leave out cleaning and kitchen articles: switched off, not deleted.
    fx.h.clock.set(QDateTime(QDate(2026, 12, 2), QTime(9, 0, 0)));
    fx.store.exec("update products set products_price = 1 where products_id = 1");
    f.cbxActividadFinal.setText("2");
    const TransferContext second = subir(fx);
    EXPECT_EQ(second.counters.ArticulosNuevos, 0);
    EXPECT_EQ(second.counters.ArticulosActualizados, 1) << "the price edited in the shop";
    EXPECT_EQ(second.counters.ArticulosDesactivados, 3);
    EXPECT_EQ(fx.rows("select products_id from products where products_status = 0 order by 1"),
              Rows({{"8"}, {"10"}, {"14"}, {"99"}}));
    EXPECT_EQ(fx.rows("select products_price, products_date_added from products where products_id = 1"),
              Rows({{"8.5000", kFirst}}));
    EXPECT_EQ(fx.rows("select count(*) from products_description"), Rows({{"10"}}));

    // Back in range: switched on again.
    f.cbxActividadFinal.setText("5");
    subir(fx);
    EXPECT_EQ(fx.rows("select products_id from products where products_status = 0 order by 1"), Rows({{"99"}}));
}

// Each choice of the pages that changes what is written: one shop, the stage
// run again after each change from the same starting choices.
TEST(ProductsStage, PageChoicesChangeWhatIsWritten) {
    CatalogueFixture fx;
    fx.connect();
    Form& form = fx.form();
    struct Caso {
        const char* nombre;
        std::function<void(Form&)> elegir;
        QString consulta;
        Rows esperado;
    };
    const QString producto1 = "select products_model, products_image, products_price, products_quantity, brand_id "
                              "from products where products_id = 1";
    const QString nombre1 = "select products_name from products_description where products_id = 1";
    const QString oferta1 = "select specials_new_products_price, status from specials where products_id = 1";
    const std::vector<Caso> casos = {
        {"base",
         [](Form&) {},
         producto1,
         {{"Virgen extra, botella de 1 litro", "articulos/ace001_red.jpg", "8.5000", "110", "2"}}},
        {"part number as model",
         [](Form& f) { f.rbPartNumberSi.setChecked(true); },
         producto1,
         {{"OL-VE-1000", "articulos/ace001_red.jpg", "8.5000", "110", "2"}}},
        {"subtitle as name",
         [](Form& f) { f.rbNombreNo.setChecked(true); },
         nombre1,
         {{"Virgen extra, botella de 1 litro"}}},
        {"enlarged picture",
         [](Form& f) { f.rbImgAm.setChecked(true); },
         producto1,
         {{"Virgen extra, botella de 1 litro", "articulos/ace001_amp.jpg", "8.5000", "110", "2"}}},
        {"one warehouse",
         [](Form& f) { f.rbAlmacen.setChecked(true); },
         producto1,
         {{"Virgen extra, botella de 1 litro", "articulos/ace001_red.jpg", "8.5000", "90", "2"}}},
        // The previous case left 90 units.
        {"stock and prices off keep the shop's",
         [](Form& f) {
             activar(f.cbPreciosArt, false);
             activar(f.cbStock, false);
         },
         producto1,
         {{"Virgen extra, botella de 1 litro", "articulos/ace001_red.jpg", "8.5000", "90", "2"}}},
        {"ranges off",
         [](Form& f) { f.cbGamas2.setChecked(false); },
         producto1,
         {{"Virgen extra, botella de 1 litro", "articulos/ace001_red.jpg", "8.5000", "110", QString()}}},
        {"offer of the tariff", [](Form& f) { f.rbOfertas.setChecked(true); }, oferta1, {{"7.9900", "1"}}},
        {"offer of the article", [](Form&) {}, oferta1, {{"7.5000", "1"}}},
        {"single tariff",
         [](Form& f) {
             f.rbTarifa.setChecked(true);
             f.IdTarifa = "2";
         },
         producto1,
         {{"Virgen extra, botella de 1 litro", "articulos/ace001_red.jpg", "8.2500", "110", "2"}}},
        {"ranges as categories",
         [](Form& f) { f.cbModGamasCat.setChecked(true); },
         "select categories_id from products_to_categories where products_id in (1, 4) order by 1",
         {{"2"}, {"30002"}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        form.rbPartNumberSi.setChecked(false);
        form.rbPartNumberNo.setChecked(true);
        form.rbNombreSi.setChecked(true);
        form.rbImgRedu.setChecked(true);
        form.rbAlmacenes.setChecked(true);
        form.cbGamas2.setChecked(true);
        form.rbOferta.setChecked(true);
        form.rbTarifas.setChecked(true);
        form.cbModGamasCat.setChecked(false);
        form.IdTarifa = "1";
        preciosYStock(form);
        caso.elegir(form);
        subir(fx);
        EXPECT_EQ(fx.rows(caso.consulta), caso.esperado);
    }
}

// XPricesPerProduct: column n holds the price of the web tariff in position
// n - 1 (NULL where the article lacks that tariff), each tariff's group reads
// its column (customers_groups_price n), and the shop's own group "Standard",
// which no tariff maps to, keeps its name.
TEST(ProductsStage, SeveralTariffsFillThePriceColumnsAndTheGroups) {
    CatalogueFixture fx(brivon::test::StoreAddon::Xppp);
    fx.connect();
    Form& f = fx.form();
    preciosYStock(f);
    f.cbModMulTar1.setChecked(true);
    subir(fx);
    // Positions: 1 PVP, then by code: 10 COL, 3 DIS ... 5 SOC last.
    EXPECT_EQ(fx.rows("select products_id, products_price, products_price_2, products_price_3, products_price_10 "
                      "from products where products_id in (1, 2, 5) order by 1"),
              Rows({{"1", "8.5000", "6.2500", "8.0000", "7.5000"},
                    {"2", "1.9500", "", "", ""},
                    {"5", "24.9000", "", "22.0000", ""}}));
    const QString grupos =
        "select customers_groups_name, customers_groups_price, tarifa_brivon_id from customers_groups "
        "order by customers_groups_price, customers_groups_name";
    EXPECT_EQ(fx.rows(grupos), Rows({{"Precio venta público", "1", "1"},
                                     {"Standard", "1", "0"},
                                     {"Colegios", "2", "10"},
                                     {"Distribuidores", "3", "3"},
                                     {"Exportación", "4", "7"},
                                     {"Franquicias", "5", "8"},
                                     {"Hostelería", "6", "9"},
                                     {"Mayoristas", "7", "2"},
                                     {"Outlet", "8", "6"},
                                     {"Profesionales", "9", "4"},
                                     {"Socios", "10", "5"}}));

    // A tariff leaving the web: the later groups move up a column with their
    // tariffs, the group of the gone tariff pays the base price.
    fx.erpExec("update tarifas set uso_web = 0 where idtarifas = 10");
    fx.connect();
    preciosYStock(f);
    f.cbModMulTar1.setChecked(true);
    subir(fx);
    EXPECT_EQ(fx.rows("select customers_groups_price from customers_groups where tarifa_brivon_id in (10, 3, 5) "
                      "order by tarifa_brivon_id"),
              Rows({{"2"}, {"9"}, {"1"}}));
    EXPECT_EQ(fx.rows("select products_price_2, products_price_10 from products where products_id = 1"),
              Rows({{"8.0000", ""}}));

    // A single tariff: only products_price, and no group statement.
    fx.store.exec("delete from customers_groups where tarifa_brivon_id = 5");
    f.rbTarifa.setChecked(true);
    f.IdTarifa = "3";
    subir(fx);
    EXPECT_EQ(fx.rows("select products_price, products_price_3 from products where products_id = 5"),
              Rows({{"22.0000", ""}}));
    EXPECT_EQ(fx.rows("select count(*) from customers_groups"), Rows({{"10"}}));
}

// Separate Pricing Per Customer: prices per product and group, the groups
// following the web tariffs, and customers of a vanished group moved to 0.
TEST(ProductsStage, GroupPricesFollowTheWebTariffs) {
    CatalogueFixture fx(brivon::test::StoreAddon::Sppc);
    fx.store.exec("insert into customers (customers_id, customers_gender, customers_firstname, customers_lastname, "
                  "customers_email_address, "
                  "customers_telephone, customers_password, customers_group_id, customers_group_ra, customers_nif) "
                  "values (50, 'm', 'A', 'B', 'a@b.c', '1', 'x', 12, '0', '')");
    fx.connect();
    Form& f = fx.form();
    preciosYStock(f);
    f.cbModMulTar2.setChecked(true);
    subir(fx);
    // The default tariff's prices are the products' own; a price that is some
    // article's first price is not inserted either (the statement's rule).
    EXPECT_EQ(fx.rows("select products_id, customers_group_id, customers_group_price, products_qty_blocks, "
                      "products_min_order_qty from products_groups where products_id in (1, 5) order by 1, 2"),
              Rows({{"1", "1", "6.2500", "1", "1"},
                    {"1", "2", "8.0000", "1", "1"},
                    {"1", "3", "7.0000", "1", "1"},
                    {"1", "4", "6.7500", "1", "1"},
                    {"1", "5", "6.5000", "1", "1"},
                    {"1", "6", "8.2500", "1", "1"},
                    {"1", "7", "7.2500", "1", "1"},
                    {"1", "8", "7.7500", "1", "1"},
                    {"1", "9", "7.5000", "1", "1"},
                    {"5", "2", "22.0000", "1", "1"},
                    {"5", "8", "21.5000", "1", "1"}}));
    EXPECT_EQ(fx.rows("select customers_group_id, customers_group_name, tarifa_brivon_id from customers_groups "
                      "where customers_group_id in (0, 1, 9) order by 1"),
              Rows({{"0", "Precio venta público", "1"}, {"1", "Colegios", "10"}, {"9", "Socios", "5"}}));
    EXPECT_EQ(fx.rows("select customers_group_id from customers where customers_id = 50"), Rows({{"0"}}));

    // A price change reaches the existing pair; the last tariff leaving the
    // web takes its group, the group's prices and its customers away.
    fx.erpExec("update intervalostarifasarticulos set importeventa = 8.3 where fx_idintervalostarifasarticulos = 3");
    fx.erpExec("update tarifas set uso_web = 0 where idtarifas = 5");
    fx.store.exec("update customers set customers_group_id = 9 where customers_id = 50");
    fx.connect(); // reloads the saved choices
    preciosYStock(f);
    f.cbModMulTar2.setChecked(true);
    subir(fx);
    EXPECT_EQ(
        fx.rows("select customers_group_price from products_groups where products_id = 1 and customers_group_id = 6"),
        Rows({{"8.3000"}}));
    EXPECT_EQ(fx.rows("select count(*) from customers_groups where customers_group_id = 9"), Rows({{"0"}}));
    EXPECT_EQ(fx.rows("select count(*) from products_groups where customers_group_id = 9"), Rows({{"0"}}));
    EXPECT_EQ(fx.rows("select customers_group_id from customers where customers_id = 50"), Rows({{"0"}}));
}

// The second timer's run: prices and stock as its own buttons say, no new
// products, nothing switched off, descriptions untouched.
TEST(ProductsStage, PricesAndStockOnlyRunFollowsTheTimerOptions) {
    CatalogueFixture fx;
    fx.connect();
    Form& f = fx.form();
    preciosYStock(f);
    subir(fx);
    fx.store.exec("update products set products_price = 1, products_quantity = 1 where products_id = 1");
    fx.store.exec("update products_description set products_name = 'x' where products_id = 1");
    fx.store.exec("delete from products where products_id = 2");

    f.SoloPreciosStock = true;
    activar(f.cbPreciosArt, false); // the transfer page's choices do not count here
    activar(f.cbStock, false);
    f.btOpcPre.setDown(true);
    f.btOpcSto.setDown(false);
    f.cbxActividadFinal.setText("2");
    const TransferContext ctx = subir(fx);
    EXPECT_EQ(ctx.counters.ArticulosNuevos, 0);
    EXPECT_EQ(ctx.counters.ArticulosDesactivados, 0);
    EXPECT_EQ(fx.rows("select products_price, products_quantity from products where products_id = 1"),
              Rows({{"8.5000", "1"}}));
    EXPECT_EQ(fx.rows("select count(*) from products where products_id = 2 or products_status = 0"), Rows({{"0"}}));
    EXPECT_EQ(fx.rows("select products_name from products_description where products_id = 1"), Rows({{"x"}}));

    f.btOpcPre.setDown(false);
    f.btOpcSto.setDown(true);
    subir(fx);
    EXPECT_EQ(fx.rows("select products_quantity from products where products_id = 1"), Rows({{"110"}}));
}

// Texts travel as parameters: quotes, backslashes, "%", accents and the euro
// sign reach the shop as they are.
TEST(ProductsStage, HostileTextsArriveAsTheyAre) {
    CatalogueFixture fx;
    const QString nombre = QStringLiteral("Aceite \"La Abuela\" 'x' \\ 100% € ñ;--");
    fx.erpExec(QStringLiteral("update articulos set nombre = '%1', texto_web = 'a\\'' b\\n%%', subtitulo_web = null "
                              "where idarticulos = 2")
                   .arg(QString(nombre).replace("'", "''")));
    fx.connect();
    preciosYStock(fx.form());
    subir(fx);
    EXPECT_EQ(fx.rows("select products_name, products_description from products_description where products_id = 2"),
              Rows({{nombre, "a\\' b\\n%%"}}));
    EXPECT_EQ(fx.rows("select products_model from products where products_id = 2"), Rows({{""}}));
}

// An article with an eleventh web tariff stops the whole run with the
// articles message, and the shop keeps no product of it.
TEST(ProductsStage, AnEleventhTariffStopsTheRun) {
    CatalogueFixture fx;
    fx.set("Carga", "Articulos", true);
    fx.erpExec("update tarifas set uso_web = 1 where idtarifas = 11");
    fx.form().userClick("btArtWeb");
    ASSERT_EQ(fx.h.ui.messages.size(), 1) << fx.h.ui.texts().join("\n").toStdString();
    EXPECT_EQ(fx.h.ui.messages[0].caption, "Error");
    EXPECT_EQ(fx.h.ui.messages[0].text, "Se ha producido un error en el envío de los artículos.\rEl artículo ACE001 "
                                        "tiene más de 10 precios de tarifa; la tienda admite 10 por producto.");
    EXPECT_EQ(fx.rows("select count(*) from products"), Rows({{"0"}}));
}
