// "Scripts OsC" on a fresh shop, a second time, with a multi-tariff module,
// and on a shop that already has one of the columns.
#include "ini/TextListFile.h"
#include "clients/store/StoreDb.h"
#include "storeadmin/SchemaScripts.h"
#include "support/AppHarness.h"
#include "support/StoreFixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;
using brivon::test::StoreAddon;
using brivon::test::StoreFixtureDb;

namespace {

void connect(AppHarness& h, const StoreFixtureDb& db) {
    StoreParams p;
    p.host = db.host();
    p.port = db.port();
    p.database = db.name();
    p.user = db.user();
    p.password = db.password();
    h.form().store().open(p);
}

bool hasColumn(StoreFixtureDb& db, const QString& table, const QString& column) {
    return !db.query(QStringLiteral("select 1 from information_schema.columns where table_schema = database() "
                                    "and table_name = '%1' and column_name = '%2'").arg(table, column))
                .isEmpty();
}

const QString kSuccess = QStringLiteral("Proceso realizado con éxito.");
const QString kWithErrors =
    QStringLiteral("Proceso realizado con errores.\r\rHaga click en \"Abrir fichero de errores\"\rpara poder ver los errores.");

} // namespace

TEST(SchemaScripts, FreshShopGetsEveryAdditionAndASecondRunLogsTheExistingTables) {
    EXPECT_EQ(schemaStatements(false).size(), 27);
    EXPECT_EQ(schemaStatements(true).size(), 30);

    StoreFixtureDb db;
    AppHarness h;
    h.app->start();
    connect(h, db);
    h.form().userClick("btnScriptsOsC");
    EXPECT_EQ(h.ui.texts(), QStringList({kSuccess}));
    EXPECT_FALSE(h.form().lblErrorScriptOSC.visible());
    EXPECT_FALSE(QFile::exists(h.file("Errores_Varmeta_scripts.log")));
    for (const auto& [table, column] : {std::pair{"products", "novedad"}, {"products", "products_subimage6"},
                                        {"products", "products_codigo_brivon"}, {"categories", "categories_status"},
                                        {"customers", "customers_nif"}, {"specials", "superofertas_web"},
                                        {"properties", "properties_image"}, {"brand", "manufacturers_id"},
                                        {"products_related_products", "pop_order_id"}, {"featured2", "status"}})
        EXPECT_TRUE(hasColumn(db, table, column)) << table << "." << column;
    EXPECT_EQ(db.query("select column_type from information_schema.columns where table_schema = database() and "
                       "table_name = 'products' and column_name = 'products_model'")
                  .value(0).value(0),
              "varchar(255)");
    // One category id may now stand under several parents.
    db.exec("insert into categories (categories_id, parent_id) values (7, 0), (7, 1)");

    h.ui.clear();
    h.form().userClick("btnScriptsOsC");
    EXPECT_EQ(h.ui.texts(), QStringList({kWithErrors}));
    EXPECT_TRUE(h.form().lblErrorScriptOSC.visible());
    const QStringList log = readTextList(h.file("Errores_Varmeta_scripts.log"));
    EXPECT_EQ(log.size(), 6) << log.join('\n').toStdString();
    for (const QString& line : log) EXPECT_TRUE(line.contains("already exists")) << line.toStdString();
    EXPECT_EQ(h.form().mmErrLog.lines(), log);
}

TEST(SchemaScripts, MultiTariffModuleAddsTheCustomerGroupColumns) {
    StoreFixtureDb db(StoreAddon::Sppc);
    AppHarness h;
    h.app->start();
    connect(h, db);
    h.form().cbModMulTar2.setChecked(true);
    h.form().userClick("btnScriptsOsC");
    EXPECT_EQ(h.ui.texts(), QStringList({kSuccess}));
    EXPECT_TRUE(hasColumn(db, "customers_groups", "tarifa_brivon_id"));
    EXPECT_TRUE(hasColumn(db, "products_groups", "products_min_order_qty"));
}

TEST(SchemaScripts, AnExistingColumnIsSkippedSilently) {
    StoreFixtureDb db;
    db.exec("alter table products add novedad tinyint(1) NOT NULL default 0");
    AppHarness h;
    h.app->start();
    connect(h, db);
    h.form().userClick("btnScriptsOsC");
    EXPECT_EQ(h.ui.texts(), QStringList({kSuccess}));
    EXPECT_TRUE(hasColumn(db, "products", "destacado"));
}

TEST(SchemaScripts, AnUnreachableShopLogsEveryStatement) {
    AppHarness h;
    h.app->start();
    h.form().userClick("btnScriptsOsC");
    EXPECT_EQ(h.ui.texts(), QStringList({kWithErrors}));
    EXPECT_EQ(readTextList(h.file("Errores_Varmeta_scripts.log")).size(), 27);
}
