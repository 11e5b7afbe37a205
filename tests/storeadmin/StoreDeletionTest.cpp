// "Utilidades": each deletion button on a shop with a row in every table, the
// module tables, cancelling, and a group that fails left whole.
#include "storeadmin/SchemaScripts.h"
#include "storeadmin/StoreConnect.h"
#include "storeadmin/StoreDeletion.h"
#include "support/AppHarness.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace brivon;
using brivon::test::AppHarness;

namespace {

// The customers group: these four tables match the four statements counted for "btBorrarCli".
const QStringList kCustomerTables = {"address_book", "customers_info", "customers", "products_notifications"};
// The test treats this order as the order of deletion. The MyISAM test takes every table listed
// before "products" as already emptied when the delete on "products" fails. The 20 tables give 20
// statements when the modules are off, and 26 when the six module tables are added.
const QStringList kArticleTables = {"reviews_description",
                                    "reviews",
                                    "products_to_categories",
                                    "products_description",
                                    "products_attributes",
                                    "products_attributes_download",
                                    "products_options",
                                    "products_options_values",
                                    "products_options_values_to_products_options",
                                    "properties",
                                    "products_to_properties",
                                    "products_related_products",
                                    "products",
                                    "specials",
                                    "categories_description",
                                    "categories",
                                    "manufacturers_info",
                                    "manufacturers",
                                    "tax_class",
                                    "tax_rates"};
// These are emptied only as part of the articles group, and only while the four module boxes are
// checked.
const QStringList kModuleTables = {"customers_groups", "products_groups", "featured",
                                   "featured2",        "brand",           "specials_retail_prices"};
// Six order tables. Together with 4 customer tables and 26 article statements, "btBorrarTodo" runs
// 36 statements.
const QStringList kOrderTables = {
    "orders",      "orders_products", "orders_products_attributes", "orders_products_download", "orders_status_history",
    "orders_total"};
// Never emptied by any button.
const QStringList kKeptTables = {"customers_basket", "customers_basket_attributes", "whos_online", "countries"};

// Gives each test a connected shop with a row in every listed table. The deletion buttons are then
// clicked through confirmed(), which answers the question.
struct Deletion : ::testing::Test {
    // A deletion as the person confirms it ("Aceptar"; the question's default is "Cancelar").
    void confirmed(const char* button) {
        // The queued answer is used by the confirmation question. Without it, the question takes
        // its default, "Cancelar", and nothing is deleted.
        h.ui.answers.push_back(MsgResult::Ok);
        h.form().userClick(QString::fromLatin1(button));
    }

    Deletion() {
        h.app->start();
        freshShop();
    }
    // A new shop with the schema additions and one row in every table, connected.
    void freshShop(test::StoreShape shape = test::StoreShape::Fresh) {
        // The previous fixture shop is destroyed before the next one is created, so only one
        // exists at a time.
        db.reset();
        db = std::make_unique<test::StoreFixtureDb>(test::StoreAddon::Sppc, 0, shape);
        test::connectStore(h.form(), *db);
        // The schema additions run before the inserts, so the module tables exist and get a row
        // too.
        for (const QString& sql : schemaStatements(true)) db->exec(sql);
        // Columns without a value take their type's empty one.
        db->exec("set session sql_mode=''");
        // "countries" gets no insert, yet it is expected to stay filled, so the fixture shop
        // already has rows there. "insert ignore" skips a row that would clash instead of failing.
        for (const QStringList& group : {kCustomerTables, kArticleTables, kModuleTables, kOrderTables, kKeptTables})
            for (const QString& table : group)
                if (table != "countries") db->exec(QStringLiteral("insert ignore into %1 () values ()").arg(table));
    }
    // Sets all four module boxes at once. Their state decides whether the module tables join the
    // articles group.
    void checkModules(bool on) {
        for (Control* box : {&h.form().cbModMulTar2, &h.form().cbModDestacados, &h.form().cbModSuperOfertas,
                             &h.form().cbModGamasBrand})
            box->setChecked(on);
    }
    int rows(const QString& table) {
        return db->query(QStringLiteral("select count(*) from %1").arg(table)).value(0).value(0).toInt();
    }
    // The tables of the list that still hold rows.
    QStringList filled(const QStringList& tables) {
        QStringList result;
        for (const QString& t : tables)
            if (rows(t) > 0) result << t;
        return result;
    }

    std::unique_ptr<test::StoreFixtureDb> db;
    AppHarness h;
};

} // namespace

TEST_F(Deletion, EachButtonEmptiesItsGroupsInOrder) {
    struct Case {
        const char* button;
        const char* question;
        bool customers, articles, orders;
        const char* summary;
        int groups;
        int statements;
    };
    const Case cases[] = {
        {"btBorrarCli", "(Clientes)?", true, false, false, "Se han borrado:  Clientes", 1, 4},
        {"btBorrarArt", "(Artículos)?", false, true, false, "Se han borrado:  Artículos", 1, 26},
        {"btBorrarPedidos", "(Pedidos)?", false, false, true, "Se han borrado:  Pedidos", 1, 6},
        {"btBorrarTodo", "(TODO)?", true, true, true, "Se han borrado:  Clientes, Artículos, Pedidos", 3, 36},
    };
    // Modules stay on for every case, which is why the articles cases empty the module tables and
    // count 26.
    checkModules(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new shop for each case, so every button starts from full tables.
        freshShop();
        h.ui.clear();
        confirmed(c.button);
        // Exactly two messages appear: the confirmation question and the summary.
        ASSERT_EQ(h.ui.messages.size(), 2);
        EXPECT_EQ(h.ui.messages.at(0).text,
                  QStringLiteral("¿Está seguro de borrar los datos de la OsCommerce ") + QString::fromUtf8(c.question));
        EXPECT_EQ(h.ui.messages.at(1).text, QString::fromUtf8(c.summary));
        EXPECT_EQ(filled(kCustomerTables), c.customers ? QStringList() : kCustomerTables);
        EXPECT_EQ(filled(kArticleTables + kModuleTables), c.articles ? QStringList() : kArticleTables + kModuleTables);
        EXPECT_EQ(filled(kOrderTables), c.orders ? QStringList() : kOrderTables);
        EXPECT_EQ(filled(kKeptTables), kKeptTables);
        EXPECT_EQ(h.form().Borrado1.position(), c.groups);
        EXPECT_EQ(h.form().Borrado1.maximum(), c.groups);
        EXPECT_EQ(h.form().Borrado2.position(), c.statements);
        EXPECT_EQ(h.form().Borrado2.maximum(), c.statements);
    }
    EXPECT_EQ(h.form().lblBorrado1.text(), "Borrado de pedidos finalizado con éxito");
    EXPECT_EQ(h.form().lblBorrado2.text(), "Borrado de pedidos finalizado con éxito");
}

TEST_F(Deletion, CancelDeletesNothingAndWithoutModulesOnlyThePlainTablesGo) {
    // "Cancelar" is the default: the question left unanswered (Enter) deletes nothing,
    // and the history says the run was cancelled.
    h.form().userClick("btBorrarTodo");
    ASSERT_EQ(h.ui.messages.size(), 1);
    // The question's buttons make "Cancelar" the default answer.
    EXPECT_EQ(h.ui.messages[0].buttons, MsgButtons::OkCancelDefaultCancel);
    QFile history(h.file(QStringLiteral("Historial.log")));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    // The history line stores the question in a single-byte encoding and ends with CR LF. "0 s"
    // and "Cancelado" record a run that stopped at the question.
    EXPECT_TRUE(history.readAll().endsWith(" | Manual | Borrar todo | 0 s | Cancelado: \xbf"
                                           "Est\xe1 seguro de borrar los datos de la OsCommerce (TODO)?\r\n"));
    EXPECT_EQ(filled(kCustomerTables + kArticleTables + kOrderTables), kCustomerTables + kArticleTables + kOrderTables);
    EXPECT_EQ(h.form().Borrado1.position(), 0);
    EXPECT_EQ(h.form().Borrado2.position(), 0);

    // The modules were never checked in this test, so only the 20 plain article tables are emptied
    // and the module tables keep their rows.
    confirmed("btBorrarArt");
    EXPECT_EQ(h.ui.lastText(), "Se han borrado:  Artículos");
    EXPECT_EQ(filled(kArticleTables), QStringList());
    EXPECT_EQ(filled(kModuleTables), kModuleTables);
    EXPECT_EQ(h.form().Borrado2.position(), 20);
}

TEST_F(Deletion, AFailingGroupIsLeftWholeAndStopsTheRest) {
    checkModules(true);
    // The shop refuses to empty one table in the middle of the articles.
    db->exec("create trigger keep_products before delete on products for each row "
             "signal sqlstate '45000' set message_text='productos protegidos'");
    confirmed("btBorrarTodo");
    // Customers are deleted first and reported. Articles fail, so orders never start, and the
    // summary names only what was deleted.
    EXPECT_EQ(h.ui.lastText(), "No se han podido borrar los artículos de la OsCommerce.\rproductos protegidos"
                               "\rSe han borrado:  Clientes");
    EXPECT_EQ(h.ui.messages.last().caption, "Error");
    EXPECT_EQ(filled(kCustomerTables), QStringList());
    // Every article table is filled again, including those listed before "products", because the
    // failing group is rolled back whole.
    EXPECT_EQ(filled(kArticleTables + kModuleTables), kArticleTables + kModuleTables);
    EXPECT_EQ(filled(kOrderTables), kOrderTables);

    // A module table the shop lacks is named, and nothing of the group goes.
    db->exec("drop trigger keep_products");
    // The modules are still checked, so the articles group now refers to a table the shop lacks.
    // The table is named, and no table of the group is emptied.
    db->exec("drop table featured2");
    h.ui.clear();
    confirmed("btBorrarArt");
    EXPECT_EQ(h.ui.lastText(), "No se han podido borrar los artículos de la OsCommerce.\r"
                               "La tienda no tiene la tabla \"featured2\".");
    EXPECT_EQ(filled(kArticleTables), kArticleTables);
}

TEST_F(Deletion, OnMyIsamTheTablesEmptiedBeforeAFailureAreNamed) {
    // A new MyISAM shop replaces the one made by the constructor.
    freshShop(test::StoreShape::MyIsam);
    checkModules(true);
    db->exec("create trigger keep_products before delete on products for each row "
             "signal sqlstate '45000' set message_text='productos protegidos'");
    confirmed("btBorrarArt");
    // Nothing can give back the rows of the tables before "products".
    const QStringList gone = kArticleTables.mid(0, kArticleTables.indexOf("products"));
    EXPECT_EQ(h.ui.lastText(), "No se han podido borrar los artículos de la OsCommerce.\rproductos protegidos"
                               "\rSí se han vaciado: " +
                                   gone.join(", ") +
                                   " (tablas sin transacciones, como MyISAM, que no deshacen cambios).");
    // Only the tables from "products" onwards still hold rows.
    EXPECT_EQ(filled(kArticleTables), kArticleTables.mid(gone.size()));

    db->exec("drop trigger keep_products");
    h.ui.clear();
    confirmed("btBorrarTodo");
    EXPECT_EQ(h.ui.lastText(), "Se han borrado:  Clientes, Artículos, Pedidos");
    EXPECT_EQ(filled(kCustomerTables + kArticleTables + kModuleTables + kOrderTables), QStringList());
}
