// The formats stage against the real ERP and shop databases: options, values
// and attributes, their prices against the product's, the discriminants.
#include "catalogue/FormatsStage.h"
#include "catalogue/ProductsStage.h"
#include "staging/TransferContext.h"
#include "catalogue/CatalogueFixture.h"

#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::CatalogueFixture;

namespace {

using Rows = QList<QStringList>;

void activar(Control& c, bool on = true) {
    c.setEnabled(true);
    c.setDown(on);
}

} // namespace

TEST(FormatPrice, DifferenceAndPrefixGiveTheFormatsPrice) {
    struct Caso {
        double p, i, n;
        const char* precio;
        double precioArt;
        const char* prefijo;
    };
    const Caso casos[] = {
        {10, 9, 12, "-1", 98, "+"},        // 10 + 98 = 108, the box of 12 at 9
        {8.5, 8.5, 1, "-0", 0, "+"},       // one unit priced like the product
        {10, 10.5, 12, "--0.5", 116, "+"}, // a dearer unit price shows two signs
        {10, 9, 0.5, "+1", 5.5, "-"},      // half a unit: 10 - 5.5 = 4.5
        {8.5, 7.9, 12, "-0.6", 86.3, "+"},
    };
    for (const Caso& c : casos) {
        const PrecioFormato r = precioFormato(c.p, c.i, c.n);
        EXPECT_EQ(r.precio, c.precio);
        EXPECT_DOUBLE_EQ(r.precioArt, c.precioArt);
        EXPECT_EQ(r.prefijo, c.prefijo);
    }
}

TEST(FormatsStage, FormatsBecomeOptionsValuesAndAttributes) {
    CatalogueFixture fx;
    fx.connect();
    Form& f = fx.form();
    activar(f.cbPreciosArt);
    activar(f.cbStock);
    TransferContext articulos(f);
    etapaArticulos(articulos);
    // A product without price: reported, staged with the format's own price and no prefix.
    fx.store.exec("alter table products modify products_price decimal(15,4) null");
    fx.store.exec("update products set products_price = null where products_id = 5");
    f.mmForObs.setLines({"caja", ""});

    TransferContext ctx(f);
    etapaFormatos(ctx);
    EXPECT_EQ(fx.h.ui.texts(),
              QStringList({"No encuentra el codigo o precio del producto principal: Estuche 3 botellas"}));
    EXPECT_EQ(ctx.counters.OpcionesNuevas, 2);
    EXPECT_EQ(ctx.counters.ValoresNuevos, 3);
    // CAJA is discriminated, "Caja grande" is not; the 500-unit format has no
    // interval; the unpublished and discontinued articles' formats stay out.
    EXPECT_EQ(fx.rows("select products_options_id, language_id from products_options order by 1"),
              Rows({{"1", "3"}, {"5", "3"}}));
    EXPECT_EQ(fx.rows("select products_options_values_id, products_options_values_name from products_options_values "
                      "order by 1"),
              Rows({{"2", "Pack (-0€) (6 uds.)"},
                    {"3", "Unidad (-0€) (1 uds.)"},
                    {"4", "Estuche 3 botellas (24.9€) (3 uds.)"}}));
    EXPECT_EQ(fx.rows("select products_options_id, products_options_values_id from "
                      "products_options_values_to_products_options order by 2"),
              Rows({{"1", "2"}, {"1", "3"}, {"5", "4"}}));
    EXPECT_EQ(fx.rows("select products_id, options_id, options_values_id, options_values_price, price_prefix from "
                      "products_attributes order by 3"),
              Rows({{"1", "1", "2", "42.5000", "+"}, {"1", "1", "3", "0.0000", "+"}, {"5", "5", "4", "74.7000", ""}}));

    // Prices off: names and new attributes still come, existing prices stay.
    f.mmForObs.setLines({});
    activar(f.cbPreciosArt, false);
    fx.store.exec("update products_attributes set options_values_price = 1 where options_values_id = 2");
    TransferContext second(f);
    etapaFormatos(second);
    EXPECT_EQ(second.counters.OpcionesNuevas, 0);
    EXPECT_EQ(second.counters.ValoresNuevos, 1);
    EXPECT_EQ(
        fx.rows("select options_values_id, options_values_price, price_prefix from products_attributes order by 1"),
        Rows({{"1", "0.0000", ""}, {"2", "1.0000", "+"}, {"3", "0.0000", "+"}, {"4", "74.7000", ""}}));
    EXPECT_EQ(
        fx.rows(
            "select products_options_values_name from products_options_values where products_options_values_id = 1"),
        Rows({{"Caja (0€) (12 uds.)"}}));
    EXPECT_TRUE(fx.stagingTables().isEmpty());
}
