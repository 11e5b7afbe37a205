#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

// Readable failure output: texts as UTF-8 rather than as bytes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace brivon::test {
namespace {

bool hasColumn(StoreFixtureDb& db, const QString& table, const QString& column) {
    return !db.query(QStringLiteral("select 1 from information_schema.columns where table_schema=database() "
                                    "and table_name='%1' and column_name='%2'")
                         .arg(table, column))
                .isEmpty();
}

struct AddonCase {
    StoreAddon addon;
    const char* label;
    bool sppc;
    bool xppp;
};

void PrintTo(const AddonCase& c, std::ostream* os) { *os << c.label; }

class StoreFixtureLoad : public ::testing::TestWithParam<AddonCase> {};

// The rows the program relies on are there with every add-on, and each add-on
// brings its own columns only.
TEST_P(StoreFixtureLoad, ShopRowsAndAddonColumns) {
    const AddonCase c = GetParam();
    StoreFixtureDb db(c.addon);

    EXPECT_EQ(db.query("select countries_name, countries_iso_code_3, address_format_id from countries "
                       "where countries_id=195"),
              (QList<QStringList>{{"Spain", "ESP", "3"}}));
    EXPECT_EQ(db.query("select count(*) from zones where zone_country_id=195"), (QList<QStringList>{{"52"}}));
    EXPECT_EQ(db.query("select configuration_key from configuration where configuration_title='Shipping Table'"),
              (QList<QStringList>{{"MODULE_SHIPPING_TABLE_COST"}}));
    EXPECT_EQ(db.query("select name, languages_id, code from languages order by sort_order"),
              (QList<QStringList>{{"English", "1", "en"}, {QStringLiteral("Español"), "3", "es"}}));

    EXPECT_EQ(hasColumn(db, "customers", "customers_group_id"), c.sppc);
    EXPECT_EQ(hasColumn(db, "customers_points_pending", "points_pending"), c.sppc);
    EXPECT_EQ(hasColumn(db, "products", "products_price_10"), c.xppp);
    EXPECT_EQ(hasColumn(db, "customers", "customers_groups_id"), c.xppp);
}

INSTANTIATE_TEST_SUITE_P(Addons, StoreFixtureLoad,
                         ::testing::Values(AddonCase{StoreAddon::None, "None", false, false},
                                           AddonCase{StoreAddon::Sppc, "Sppc", true, false},
                                           AddonCase{StoreAddon::Xppp, "Xppp", false, true}),
                         [](const auto& param) { return std::string(param.param.label); });

// Text is stored as Latin-1 and read back as Unicode; NULL and '' stay apart;
// exec() counts changed rows, as the server reports them by default; the
// server keeps its strict mode; errors surface.
TEST(StoreFixture, AssertionHelpers) {
    StoreFixtureDb db;

    EXPECT_EQ(db.query("select hex(zone_name), zone_name from zones where zone_id=130"),
              (QList<QStringList>{{"4120436F7275F161", QStringLiteral("A Coruña")}}));

    const QList<QStringList> nullAndEmpty = db.query("select NULL, ''");
    ASSERT_EQ(nullAndEmpty.size(), 1);
    EXPECT_TRUE(nullAndEmpty[0][0].isNull());
    EXPECT_FALSE(nullAndEmpty[0][1].isNull());
    EXPECT_TRUE(nullAndEmpty[0][1].isEmpty());

    const QString setCountry =
        "update configuration set configuration_value='195' where configuration_key='STORE_COUNTRY'";
    EXPECT_EQ(db.exec(setCountry), 1);
    EXPECT_EQ(db.exec(setCountry), 0);

    EXPECT_TRUE(db.query("select @@sql_mode")[0][0].contains("STRICT_TRANS_TABLES"));
    EXPECT_THROW(db.exec("insert into languages (name, code) values ('Català', 'cat')"), std::runtime_error);
    EXPECT_THROW(db.query("select * from no_such_table"), std::runtime_error);
}

// Each fixture is its own database, and it is gone once the fixture is.
TEST(StoreFixture, SeparateDatabasesDroppedAfterUse) {
    StoreFixtureDb keeper;
    QString otherName;
    {
        StoreFixtureDb other;
        otherName = other.name();
        ASSERT_NE(otherName, keeper.name());
        other.exec("delete from countries");
        EXPECT_EQ(keeper.query("select count(*) from countries"), (QList<QStringList>{{"239"}}));
    }
    EXPECT_TRUE(
        keeper.query(QStringLiteral("select 1 from information_schema.schemata where schema_name='%1'").arg(otherName))
            .isEmpty());
}

} // namespace
} // namespace brivon::test
