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

// The lookup is limited to the current database (database()); any row means the column exists.
bool hasColumn(StoreFixtureDb& db, const QString& table, const QString& column) {
    return !db.query(QStringLiteral("select 1 from information_schema.columns where table_schema = database() "
                                    "and table_name = '%1' and column_name = '%2'")
                         .arg(table, column))
                .isEmpty();
}

const QString kSuccess = QStringLiteral("Proceso realizado con éxito.");
// The parts of this text are separated by bare CRs, not CRLF.
const QString kWithErrors = QStringLiteral(
    "Proceso realizado con errores.\r\rHaga click en \"Abrir fichero de errores\"\rpara poder ver los errores.");

} // namespace

TEST(SchemaScripts, FreshShopGetsEveryAdditionAndASecondRunFindsNothingToDo) {
    StoreFixtureDb db;
    AppHarness h;
    h.app->start();
    connect(h, db);
    // Success is the only message: no question and no error label. Nothing is written to the error
    // log.
    h.form().userClick("btnScriptsOsC");
    EXPECT_EQ(h.ui.texts(), QStringList({kSuccess}));
    EXPECT_FALSE(h.form().lblErrorScriptOSC.visible());
    EXPECT_FALSE(QFile::exists(h.file("Errores_Varmeta_scripts.log")));
    for (const auto& [table, column] : {std::pair{"products", "novedad"},
                                        {"products", "products_subimage6"},
                                        {"products", "products_codigo_brivon"},
                                        {"categories", "categories_status"},
                                        {"customers", "customers_nif"},
                                        {"specials", "superofertas_web"},
                                        {"properties", "properties_image"},
                                        {"brand", "manufacturers_id"},
                                        {"products_related_products", "pop_order_id"},
                                        {"featured2", "status"}})
        EXPECT_TRUE(hasColumn(db, table, column)) << table << "." << column;
    // products_model is widened to varchar(255).
    EXPECT_EQ(db.query("select column_type from information_schema.columns where table_schema = database() and "
                       "table_name = 'products' and column_name = 'products_model'")
                  .value(0)
                  .value(0),
              "varchar(255)");
    // One category id may now stand under several parents.
    db.exec("insert into categories (categories_id, parent_id) values (7, 0), (7, 1)");

    // The tables and columns that exist are left as they are.
    h.ui.clear();
    // A second run over a shop that already has everything still reports success.
    h.form().userClick("btnScriptsOsC");
    EXPECT_EQ(h.ui.texts(), QStringList({kSuccess}));
    EXPECT_FALSE(h.form().lblErrorScriptOSC.visible());
    // Both rows sharing one category id survive the second run, so categories is neither rebuilt
    // nor re-keyed.
    EXPECT_EQ(db.query("select count(*) from categories").value(0).value(0), "2");
}

TEST(SchemaScripts, MultiTariffModuleAddsTheCustomerGroupColumns) {
    StoreFixtureDb db(StoreAddon::Sppc);
    AppHarness h;
    h.app->start();
    connect(h, db);
    // Choosing the multi-tariff module adds the customer and product group columns on the Sppc
    // shop.
    h.form().cbModMulTar2.setChecked(true);
    h.form().userClick("btnScriptsOsC");
    EXPECT_EQ(h.ui.texts(), QStringList({kSuccess}));
    EXPECT_TRUE(hasColumn(db, "customers_groups", "tarifa_brivon_id"));
    EXPECT_TRUE(hasColumn(db, "products_groups", "products_min_order_qty"));
}

TEST(SchemaScripts, AnExistingColumnIsSkippedSilently) {
    StoreFixtureDb db;
    // novedad exists before the run, yet the statements after it, such as destacado, still run.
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
    // Without a connection, each statement fails.
    h.form().userClick("btnScriptsOsC");
    EXPECT_EQ(h.ui.texts(), QStringList({kWithErrors}));
    // One log line per statement of schemaStatements(false) means each failure is logged exactly
    // once.
    EXPECT_EQ(readTextList(h.file("Errores_Varmeta_scripts.log")).size(), schemaStatements(false).size());
}

namespace {

// The result reads type, nullability, default, such as "varchar(12) NO ''". "none" means no
// default, and "missing" means no such column.
QString columnType(StoreFixtureDb& db, const char* table, const char* column) {
    const auto rows = db.query(QStringLiteral("select column_type, is_nullable, coalesce(column_default, 'none') "
                                              "from information_schema.columns where table_schema = database() "
                                              "and table_name = '%1' and column_name = '%2'")
                                   .arg(QLatin1String(table), QLatin1String(column)));
    return rows.isEmpty() ? QStringLiteral("missing") : rows.value(0).join(' ');
}

// A new visitor signs up as the shop's own create_account.php does: an insert
// that names only the shop's own columns, under strict mode.
void signUpAsTheShopDoes(StoreFixtureDb& db) {
    // Under strict mode, an insert that omits a NOT NULL column with no default fails instead of
    // storing an implicit value.
    db.exec("set session sql_mode = 'STRICT_ALL_TABLES'");
    db.exec("insert into customers (customers_firstname, customers_lastname, customers_email_address, "
            "customers_telephone, customers_fax, customers_newsletter, customers_password, customers_gender, "
            "customers_dob) values ('Ana', 'Ruiz', 'ana@example.com', '600000000', '', '0', 'x:y', 'f', "
            "'1980-01-01 00:00:00')");
}

} // namespace

TEST(SchemaScripts, AShopOfAnEarlierVersionGetsTodaysTypesAndDefaults) {
    // The earlier shape has the older column types and defaults checked in the cases below.
    StoreFixtureDb db(brivon::test::StoreShape::EarlierVersion);
    // The earlier customers_nif stops the shop's own sign-up in strict mode.
    EXPECT_ANY_THROW(signUpAsTheShopDoes(db));
    // An account that may be an ERP customer's, and one from the shop's own numbering.
    db.exec("insert into customers (customers_id, customers_firstname, customers_lastname, customers_email_address, "
            "customers_telephone, customers_fax, customers_newsletter, customers_password, customers_gender, "
            "customers_dob, customers_nif) values (6, 'Lucía', 'Fernández', 'lucia@casa.example', '', '', '0', '', "
            "'f', '1980-01-01 00:00:00', ''), (500000003, 'Eva', 'Gil', 'eva@example.com', '', '', '0', '', 'f', "
            "'1980-01-01 00:00:00', '')");
    // brand_id 100 fits the earlier type; 300 is tried after the scripts.
    db.exec("insert into products (products_quantity, products_price, products_date_added, products_weight, "
            "products_status, products_tax_class_id, brand_id, products_image) "
            "values (1, 1, now(), 0, 1, 0, 100, 'a.jpg')");
    AppHarness h;
    h.app->start();
    connect(h, db);
    h.form().userClick("btnScriptsOsC");
    // Converting the earlier columns gives the same single success message.
    EXPECT_EQ(h.ui.texts(), QStringList({kSuccess}));
    struct Case {
        const char* table;
        const char* column;
        const char* expected; // type, nullable, default
    };
    // Each expected string is type, nullable and default, in columnType's layout.
    const Case cases[] = {
        {"products", "brand_id", "int(11) YES NULL"},
        {"customers", "customers_nif", "varchar(12) NO ''"},
        {"products", "novedad", "tinyint(1) NO 0"},
        {"categories", "categories_status", "tinyint(1) YES 1"},
        {"products", "products_image", "varchar(255) YES NULL"},
        {"manufacturers", "manufacturers_image", "varchar(255) YES NULL"},
        {"categories", "categories_image", "varchar(255) YES NULL"},
        {"properties", "properties_image", "varchar(255) NO ''"},
        {"brand", "brand_image", "varchar(255) YES NULL"},
        {"customers", "cuenta_brivon", "tinyint(1) NO 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(columnType(db, c.table, c.column), c.expected) << c.table << "." << c.column;
    // A range id above 127 now fits, and the rows stay.
    db.exec("update products set brand_id = 300");
    // After the run, 300 is stored and the image row written before the scripts is still there.
    EXPECT_EQ(db.query("select brand_id, products_image from products").value(0), QStringList({"300", "a.jpg"}));
    // The same sign-up that failed before now succeeds, and customers_nif takes its '' default.
    signUpAsTheShopDoes(db);
    EXPECT_EQ(db.query("select customers_nif from customers where customers_firstname = 'Ana'").value(0).value(0), "");
    // The accounts there before are marked by their numbers, the sign-up as a visitor's.
    EXPECT_EQ(db.query("select customers_firstname, cuenta_brivon from customers order by customers_id"),
              QList<QStringList>({{"Lucía", "1"}, {"Eva", "0"}, {"Ana", "0"}}));
}

TEST(SchemaScripts, AFreshShopKeepsTheShopsOwnSignUpWorking) {
    StoreFixtureDb db;
    // The statements are run straight on the server, without the app, to check the fresh shape by
    // itself.
    for (const QString& sql : schemaStatements(false)) db.exec(sql);
    signUpAsTheShopDoes(db);
    // The sign-up inserted its one row.
    EXPECT_EQ(db.query("select count(*) from customers").value(0).value(0), "1");
}

TEST(SchemaScripts, AnAddOnTableTheShopLacksIsSkippedWithALine) {
    // XPricesPerProduct has customer groups but no products_groups.
    StoreFixtureDb db(StoreAddon::Xppp);
    AppHarness h;
    h.app->start();
    connect(h, db);
    // With the module chosen on a shop lacking products_groups, that table's statements are
    // skipped, not logged as errors.
    h.form().cbModMulTar1.setChecked(true);
    h.form().userClick("btnScriptsOsC");
    // The skip is reported after the success text, separated by two CRs.
    EXPECT_EQ(h.ui.texts(),
              QStringList({kSuccess + "\r\rSe ha omitido lo de la tabla \"products_groups\": la tienda no la tiene."}));
    EXPECT_FALSE(h.form().lblErrorScriptOSC.visible());
    // The customer group column is still added: int(11) NO 0.
    EXPECT_EQ(columnType(db, "customers_groups", "tarifa_brivon_id"), "int(11) NO 0");
}

TEST(SchemaScripts, MyIsamTablesAreMovedToInnoDbOnlyWhenTheUserSaysYes) {
    StoreFixtureDb db(brivon::test::StoreShape::MyIsam);
    // The count is read before the run; it appears in the question and in the final tally.
    const QString myIsamTables =
        db.query("select count(*) from information_schema.tables where table_schema = database() and engine = 'MyISAM'")
            .value(0)
            .value(0);
    ASSERT_GT(myIsamTables.toInt(), 40);
    AppHarness h;
    h.app->start();
    connect(h, db);
    const QString question = "La tienda tiene " + myIsamTables +
                             " tablas MyISAM, que no deshacen cambios: si un proceso falla, lo que ya haya escrito "
                             "queda en la tienda.\r\r¿Pasar ahora sus tablas a InnoDB?\r(Puede tardar en tablas "
                             "grandes; haga antes una copia de seguridad de la base de datos.)";

    // Unanswered, the question keeps its default: no.
    h.form().userClick("btnScriptsOsC");
    // Unanswered, the question keeps its default No. The run continues and reports success,
    // leaving customers on MyISAM.
    ASSERT_EQ(h.ui.messages.size(), 2);
    EXPECT_EQ(h.ui.messages.at(0).text, question);
    EXPECT_EQ(h.ui.messages.at(0).buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(h.ui.messages.at(1).text, kSuccess);
    EXPECT_EQ(db.query("select engine from information_schema.tables where table_schema = database() and "
                       "table_name = 'customers'")
                  .value(0)
                  .value(0),
              "MyISAM");

    h.ui.clear();
    // Answering Yes converts every table counted before. The "%1 de %1" line shows none failed.
    h.ui.answers.push_back(MsgResult::Yes);
    h.form().userClick("btnScriptsOsC");
    // The tables the first run made are InnoDB already (the server's default).
    const int all = myIsamTables.toInt();
    EXPECT_EQ(h.ui.texts(),
              QStringList({question, QStringLiteral("Tablas pasadas a InnoDB: %1 de %1.").arg(all), kSuccess}));
    EXPECT_EQ(db.query("select count(*) from information_schema.tables where table_schema = database() and "
                       "engine <> 'InnoDB'")
                  .value(0)
                  .value(0),
              "0");
    // The log gets one line per converted table, yet the label stays hidden because nothing
    // failed.
    const QStringList log = readTextList(h.file("Errores_Varmeta_scripts.log"));
    EXPECT_EQ(log.size(), all);
    EXPECT_TRUE(log.contains("Tabla customers pasada a InnoDB.")) << log.join('\n').toStdString();
    EXPECT_FALSE(h.form().lblErrorScriptOSC.visible());
}

namespace {

// An order line with a format, written as the shop's checkout_process.php
// writes it (the customer's name is first name, a blank and last name),
// under strict mode.
void checkOutAsTheShopDoes(StoreFixtureDb& db, const QString& model, const QString& option, const QString& value,
                           const QString& name) {
    // In strict mode, a value longer than its column fails the insert instead of being truncated.
    db.exec("set session sql_mode = 'STRICT_ALL_TABLES'");
    // The same name goes into customers_name, delivery_name and billing_name.
    db.exec(
        QStringLiteral("insert into orders (customers_id, customers_name, customers_street_address, customers_city, "
                       "customers_postcode, customers_country, customers_telephone, customers_email_address, "
                       "customers_address_format_id, delivery_name, delivery_street_address, delivery_city, "
                       "delivery_postcode, delivery_country, delivery_address_format_id, billing_name, "
                       "billing_street_address, billing_city, billing_postcode, billing_country, "
                       "billing_address_format_id, payment_method, date_purchased, orders_status) values (1, '%1', "
                       "'Calle 1', 'Logroño', '26001', 'España', '1', 'a@example.com', 1, '%1', 'Calle 1', 'Logroño', "
                       "'26001', 'España', 1, '%1', 'Calle 1', 'Logroño', '26001', 'España', 1, 'Contado', now(), 1)")
            .arg(name));
    // last_insert_id() here is the new order's id.
    db.exec(QStringLiteral("insert into orders_products (orders_id, products_id, products_model, products_name, "
                           "products_price, final_price, products_tax, products_quantity) values (last_insert_id(), 1, "
                           "'%1', 'Aceite', 1, 1, 21, 1)")
                .arg(model));
    // last_insert_id() now returns the orders_products row just written.
    db.exec(QStringLiteral("insert into orders_products_attributes (orders_id, orders_products_id, products_options, "
                           "products_options_values, options_values_price, price_prefix) values (1, last_insert_id(), "
                           "'%1', '%2', 0, '+')")
                .arg(option, value));
}

} // namespace

TEST(SchemaScripts, TheOrderTablesHoldWhatTheCheckoutCopiesFromTheProgramsColumns) {
    StoreFixtureDb db;
    // A shop whose option values were widened by hand: the ordered ones follow.
    db.exec("alter table products_options_values modify products_options_values_name varchar(96) NOT NULL default ''");
    // The model is 40 characters and the option value 90. The name is 32 + 1 + 32 = 65 characters,
    // one more than delivery_street_address's 64.
    const QString model = QString(40, u'M');
    const QString option = QStringLiteral("Formato");
    const QString value = QString(90, u'v');
    const QString name = QString(32, u'n') + u' ' + QString(32, u'a');
    // Before the scripts, the order columns are too narrow and the strict insert fails.
    EXPECT_ANY_THROW(checkOutAsTheShopDoes(db, model, option, value, name));
    // Rows written before the failing insert are deleted, so the checkout after the scripts starts
    // clean.
    db.exec("delete from orders");
    db.exec("delete from orders_products");
    AppHarness h;
    h.app->start();
    connect(h, db);
    h.form().userClick("btnScriptsOsC");
    EXPECT_EQ(h.ui.texts(), QStringList({kSuccess}));
    const std::pair<const char*, const char*> cases[] = {
        {"products_model", "varchar(255) YES NULL"},
        {"products_name", "varchar(64) NO none"},
    };
    for (const auto& [column, expected] : cases)
        EXPECT_EQ(columnType(db, "orders_products", column), expected) << column;
    EXPECT_EQ(columnType(db, "orders_products_attributes", "products_options_values"), "varchar(96) NO none");
    // customers_name becomes varchar(65), just the 65 characters of the name built above.
    EXPECT_EQ(columnType(db, "orders", "customers_name"), "varchar(65) NO none");
    EXPECT_EQ(columnType(db, "orders", "delivery_street_address"), "varchar(64) NO none");
    // billing_name keeps latin1 after the change.
    EXPECT_EQ(db.query("select character_set_name from information_schema.columns where table_schema = database() "
                       "and table_name = 'orders' and column_name = 'billing_name'")
                  .value(0)
                  .value(0),
              "latin1");

    // The same checkout now fits, and the join returns the three values unchanged.
    checkOutAsTheShopDoes(db, model, option, value, name);
    EXPECT_EQ(
        db.query("select products_model, products_options_values, customers_name from orders join orders_products "
                 "using (orders_id) join orders_products_attributes using (orders_products_id)")
            .value(0),
        QStringList({model, value, name}));
}
