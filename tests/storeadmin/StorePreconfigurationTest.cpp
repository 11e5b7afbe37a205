// "Aceptar" on "Cfg. OsCommerce": the settings' effects per choice, the saved
// choices, the province dialog, cancelling, and a failing statement undone.
#include "ini/IniFile.h"
#include "storeadmin/StorePreconfiguration.h"
#include "support/AppHarness.h"
#include "storeadmin/StoreConnect.h"

#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;
using brivon::test::StoreFixtureDb;

namespace {

const QString kSuccess = QStringLiteral("Proceso realizado con éxito.");

// Each test starts the app and connects it to a fresh shop fixture before choosing any options.
struct Preconfig : ::testing::Test {
    Preconfig() {
        h.app->start();
        test::connectStore(h.form(), db);
    }
    // Checks the n-th button of every group: 1 "Si", 2 "No", 3 "Sin cambios".
    void chooseAll(int button) {
        // The 14 groups are named rb<group><button>. For example, group 12 with "No" is "rb122".
        for (int n = 1; n <= 14; ++n) h.form().control(QStringLiteral("rb%1%2").arg(n).arg(button))->setChecked(true);
    }
    QString config(const char* key) {
        return db
            .query(QStringLiteral("select configuration_value from configuration where configuration_key='%1'")
                       .arg(QLatin1String(key)))
            .value(0)
            .value(0);
    }
    QString one(const QString& sql) { return db.query(sql).value(0).value(0); }
    // Reads the choice saved in section CfgOsc of tconfig.ini. It returns "-" when the key is
    // absent, which means nothing was saved.
    QString saved(const char* key) { return IniFile(h.file("tconfig.ini")).readString("CfgOsc", key, "-"); }

    StoreFixtureDb db;
    AppHarness h;
};

} // namespace

TEST_F(Preconfig, EveryChoiceWritesItsSettingAndIsSaved) {
    struct Case {
        const char* key;
        QString si, no; // the value after "Si" and after "No"
    };
    // "No" leaves the settings that have no "No" statement as the fresh shop has them.
    const Case cases[] = {
        {"STORE_COUNTRY", "195", "223"},
        {"ALLOW_GUEST_TO_TELL_A_FRIEND", "true", "false"},
        {"DISPLAY_PRICE_WITH_TAX", "true", "false"},
        {"IMAGE_REQUIRED", "true", "false"},
        {"ACCOUNT_GENDER", "true", "false"},
        {"ACCOUNT_DOB", "true", "false"},
        {"ACCOUNT_SUBURB", "true", "false"},
        {"DEFAULT_CURRENCY", "EUR", "USD"},
        {"DEFAULT_LANGUAGE", "es", "en"},
        {"SHIPPING_ORIGIN_COUNTRY", "195", "223"},
        {"ENTRY_LAST_NAME_MIN_LENGTH", "0", "2"},
    };
    // "No" everywhere: the settings get their "No" values and no province dialog opens.
    chooseAll(2);
    h.form().userClick("btAceptar");
    EXPECT_EQ(
        h.ui.texts(),
        QStringList({"¿Está seguro de preconfigurar la tienda web?\r(Se perderá la configuración actual)", kSuccess}));
    for (const Case& c : cases) EXPECT_EQ(config(c.key), c.no) << c.key;
    // A saved choice is the button number minus one. For example, "No" (2) is saved as "1".
    EXPECT_EQ(saved("Pais"), "1");
    EXPECT_EQ(saved("Apellido"), "1");
    EXPECT_TRUE(h.ui.provinceLists.isEmpty());

    chooseAll(1);
    // "limit 1,1" skips the first row, giving the second zone of country 195.
    const QString secondZone = one("select zone_id from zones where zone_country_id=195 limit 1,1");
    // The province dialog will answer with index 1. The stored zone equals the second zone, so the
    // index counts from zero.
    h.ui.provinces.push_back(1);
    h.ui.clear();
    h.form().userClick("btAceptar");
    EXPECT_EQ(h.ui.lastText(), kSuccess);
    for (const Case& c : cases) EXPECT_EQ(config(c.key), c.si) << c.key;
    ASSERT_EQ(h.ui.provinceLists.size(), 1);
    // The dialog lists every zone of country 195.
    EXPECT_EQ(h.ui.provinceLists.at(0).size(), one("select count(*) from zones where zone_country_id=195").toInt());
    EXPECT_EQ(config("STORE_ZONE"), secondZone);
    EXPECT_EQ(one("select value from currencies where code='EUR'").toDouble(), 1.0);
    EXPECT_EQ(db.query("select geo_zone_name, geo_zone_description from geo_zones"),
              (QList<QStringList>{{"España", "Tipo de IVA para España"}}));
    EXPECT_EQ(db.query("select zone_country_id, zone_id from zones_to_geo_zones"), (QList<QStringList>{{"195", "0"}}));
    // "Si" widens configuration_value to longtext.
    EXPECT_EQ(one("select data_type from information_schema.columns where table_schema=database() and "
                  "table_name='configuration' and column_name='configuration_value'"),
              "longtext");
    // "Si" (button 1) is saved as "0".
    for (const char* key : {"Pais", "Provincia", "Iva", "Tabla Portes", "Apellido"}) EXPECT_EQ(saved(key), "0") << key;

    // A second run repeats the same statements, the widened column included;
    // closing the dialog without a choice takes the first zone.
    h.ui.clear();
    // No province answer is queued this time, so the dialog closes without a choice.
    h.form().userClick("btAceptar");
    EXPECT_EQ(h.ui.lastText(), kSuccess);
    EXPECT_EQ(config("STORE_ZONE"), one("select zone_id from zones where zone_country_id=195 limit 1"));
}

TEST_F(Preconfig, SinCambiosWritesNothingButTheChoices) {
    db.exec("update configuration set configuration_value='x' where configuration_key='DISPLAY_PRICE_WITH_TAX'");
    // "Sin cambios" leaves the settings alone: the "x" put in above survives and STORE_COUNTRY
    // keeps the fresh shop's value. Only the choices are saved, as "2".
    chooseAll(3);
    h.form().userClick("btAceptar");
    EXPECT_EQ(h.ui.lastText(), kSuccess);
    EXPECT_EQ(config("DISPLAY_PRICE_WITH_TAX"), "x");
    EXPECT_EQ(config("STORE_COUNTRY"), "223");
    EXPECT_EQ(saved("Iva"), "2");
    EXPECT_EQ(saved("Moneda"), "2");
}

TEST_F(Preconfig, CancelWritesNothingAtAll) {
    chooseAll(1);
    // Cancelling the confirmation question stops the run before any statement or saved choice.
    h.ui.answers.push_back(MsgResult::Cancel);
    h.form().userClick("btAceptar");
    EXPECT_EQ(h.ui.messages.size(), 1);
    EXPECT_EQ(config("STORE_COUNTRY"), "223");
    EXPECT_EQ(saved("Pais"), "-");
}

TEST_F(Preconfig, AFailingStatementLeavesTheShopAsItWas) {
    // Without "currencies" the default-currency setting fails, and the settings before it must be
    // undone.
    db.exec("drop table currencies");
    chooseAll(1);
    h.form().userClick("btAceptar");
    const QString text = h.ui.lastText();
    EXPECT_TRUE(text.startsWith("No se ha podido preconfigurar la tienda: ha fallado \"Moneda por defecto \"EUR\"\".\r"
                                "La tienda queda como estaba.\r"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("currencies")) << text.toStdString();
    EXPECT_EQ(h.ui.messages.last().caption, "Error");
    // The settings before the failing one are undone; the choices are not saved.
    EXPECT_EQ(config("STORE_COUNTRY"), "223");
    // "false" is the fresh shop's value, back after the rollback even though "Si" had set it
    // first.
    EXPECT_EQ(config("DISPLAY_PRICE_WITH_TAX"), "false");
    EXPECT_EQ(config("DEFAULT_CURRENCY"), "USD");
    EXPECT_EQ(saved("Pais"), "-");
}

TEST_F(Preconfig, AShopWithoutSpanishZonesIsToldSoAndLeftAlone) {
    // The check for Spanish zones comes before any statement, so nothing is written and no dialog
    // opens.
    db.exec("delete from zones where zone_country_id=195");
    chooseAll(1);
    h.form().userClick("btAceptar");
    EXPECT_EQ(h.ui.lastText(), "La tienda no tiene provincias de España (país 195) en la tabla \"zones\".\rNo se ha "
                               "cambiado nada en la tienda.");
    EXPECT_EQ(config("STORE_COUNTRY"), "223");
    EXPECT_TRUE(h.ui.provinceLists.isEmpty());
}

// A standalone test, because the Preconfig fixture always builds a fresh shop and cannot choose
// MyISAM.
TEST(PreconfigMyIsam, AFailureNamesTheSettingsThatStayWritten) {
    StoreFixtureDb db(test::StoreShape::MyIsam);
    AppHarness h;
    h.app->start();
    test::connectStore(h.form(), db);
    db.exec("drop table currencies");
    // Builds the same names as chooseAll(1): "Si" in all 14 groups.
    for (int n = 1; n <= 14; ++n) h.form().control(QStringLiteral("rb%1").arg(n) + "1")->setChecked(true);
    h.form().userClick("btAceptar");
    const QString text = h.ui.lastText();
    // The failing setting is also listed as changed, because its configuration row was already
    // written when its statement on "currencies" failed. The MyISAM tables are counted and named.
    EXPECT_TRUE(text.startsWith(
        "No se ha podido preconfigurar la tienda: ha fallado \"Moneda por defecto \"EUR\"\".\r"
        "Sí se han cambiado: \"País de tienda \"España\"\", \"Seleccionar Provincia\", \"Recomendar a un amigo\", "
        "\"Mostrar precios con IVA\", \"Imagen requerida\", \"Género de persona del cliente\", "
        "\"Fecha de nacimiento del cliente\", \"Barrio donde vive el cliente\", \"Moneda por defecto \"EUR\"\".\r"
        "La tienda tiene 3 tablas MyISAM (configuration, geo_zones, zones_to_geo_zones), que no deshacen cambios: "
        "lo escrito en ellas antes del error queda en la tienda.\r"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("currencies")) << text.toStdString();
    // What the message says stayed did stay; nothing after the failure ran.
    const auto config = [&](const char* key) {
        return db
            .query(QStringLiteral("select configuration_value from configuration where configuration_key='%1'")
                       .arg(QLatin1String(key)))
            .value(0)
            .value(0);
    };
    EXPECT_EQ(config("STORE_COUNTRY"), "195");
    EXPECT_EQ(config("DEFAULT_CURRENCY"), "EUR");
    // The language setting comes after the failing one, so it never ran and keeps its old value.
    EXPECT_EQ(config("DEFAULT_LANGUAGE"), "en");
}
