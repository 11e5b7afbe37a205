// A value that names another row is never brought to its column's limit nor
// turned from NULL into 0: on a shop whose link columns are narrower than the
// ERP's ids (an earlier version's brand_id tinyint(4), and others narrowed
// here), the article is left out with a line that says what to do, and every
// other article goes up. The shop is today's with the columns narrowed as an
// earlier version left them.
#include "catalogue/CatalogueFixture.h"
#include "catalogue/ProductsStage.h"
#include "form/ErrorLog.h"
#include "staging/TransferContext.h"

#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::CatalogueFixture;

namespace {

using Rows = QList<QStringList>;

const QString kAceite = QStringLiteral("El artículo ACE001 \"Aceite de oliva virgen extra 1L\": no se ha enviado, ");
const QString kEnsanchar = QStringLiteral(": ejecute \"Scripts OsC\" para ensanchar la columna");

} // namespace

TEST(LinkColumns, AnIdTheShopColumnCannotHoldLeavesItsArticleOut) {
    struct Case {
        const char* name;
        const char* shop; // narrows the shop's column
        const char* erp;  // gives article 1 its value
        QString line;
    };
    const Case cases[] = {
        {"range", "alter table products modify brand_id tinyint(4)",
         "update articulos set gama = 300 where idarticulos = 1",
         kAceite + "gama (products.brand_id) valor fuera de rango (300)" + kEnsanchar},
        {"manufacturer", "alter table products modify manufacturers_id tinyint(4)",
         "update articulos set fabricante = 300 where idarticulos = 1",
         kAceite + "fabricante (products.manufacturers_id) valor fuera de rango (300)" + kEnsanchar},
        {"tax class", "alter table products modify products_tax_class_id tinyint(4) NOT NULL",
         "update articulos set iva = 300 where idarticulos = 1",
         kAceite + "tipo de IVA (products.products_tax_class_id) valor fuera de rango (300)" + kEnsanchar},
        {"family", "alter table products_to_categories modify categories_id smallint(6) NOT NULL",
         "update articulos set familia = 70000 where idarticulos = 1",
         kAceite + "categoría del producto (products_to_categories.categories_id) valor fuera de rango (70000)" +
             kEnsanchar},
        {"no tax class", nullptr, "update articulos set iva = null where idarticulos = 1",
         kAceite + "tipo de IVA (products.products_tax_class_id) le falta el valor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueFixture fx;
        if (c.shop) fx.store.exec(QString::fromUtf8(c.shop));
        for (const char* sql :
             {"insert into gamas (idgamas, fx_codigo, nombre) values (300, 'G300', 'Gama 300')",
              "insert into fabricantes (idfabricantes, codigo, nombre) values (300, 'F300', 'Fab 300')",
              "insert into tablaiva (idtablaiva, codigo, nombre, porcentajeiva) values (300, 'T', "
              "'IVA 300', 21)",
              "insert into familiasarticulos (idfamiliasarticulos, codigo, nombre, grupofamilia, "
              "actividad, publicarfamilia) values (70000, 'F70', 'Familia 70000', 1, 1, 1)"})
            fx.erpExec(QString::fromUtf8(sql));
        fx.erpExec(QString::fromUtf8(c.erp));
        fx.connect();
        fx.form().cbGamas2.setChecked(true);
        TransferContext ctx(fx.form());
        etapaArticulos(ctx);

        EXPECT_TRUE(fx.form().mmErrLog.lines().contains(c.line)) << fx.form().mmErrLog.lines().join('\n').toStdString();
        EXPECT_TRUE(fx.h.ui.texts().contains("El artículo ACE001 ha fallado"))
            << fx.h.ui.texts().join('\n').toStdString();
        // Not stored under another row's id; the other articles are there.
        EXPECT_EQ(fx.rows("select count(*) from products where products_id = 1"), Rows({{"0"}}));
        EXPECT_EQ(fx.rows("select count(*) from products_to_categories where products_id = 1"), Rows({{"0"}}));
        EXPECT_EQ(fx.rows("select count(*) from products where products_id = 2"), Rows({{"1"}}));
    }
}
