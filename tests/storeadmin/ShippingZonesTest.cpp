// "Zonas de transportes": reassigning the shop's entries, copying the ERP's
// rates into two zones, and a zone that cannot be copied undoing the transfer.
#include "clients/erp/ErpDb.h"
#include "storeadmin/ShippingZones.h"
#include "storeadmin/StoreConnect.h"
#include "support/AppHarness.h"
#include "support/ErpFixture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;

namespace {

const QString kPen = QStringLiteral("5:4.5,10:6,20:8.75");
const QString kBal = QStringLiteral("5:9.9,15:14.5"); // the ERP holds them heaviest first

// Each test starts the app, connects to a fresh shop fixture, opens the ERP test database
// "portes", and then adds a second shipping entry to the shop. That second entry holds "1:1", the
// known value the failure tests check to see whether it was written or restored.
struct ShippingZones : ::testing::Test {
    // The members are built in declaration order (store, erp, h) before this body runs, so h.app
    // is ready here. The default shape is Fresh; ShippingZonesMyIsam passes MyIsam.
    explicit ShippingZones(test::StoreShape shape = test::StoreShape::Fresh) : store(shape) {
        h.app->start();
        test::connectStore(h.form(), store);
        ErpParams p;
        p.database = erp.serverPath();
        p.user = test::firebirdUser();
        p.password = test::firebirdPassword();
        // The ERP is opened after the shop connection and before the extra entry is inserted, so
        // the form holds both databases before any button is clicked.
        h.form().erp().open(p);
        store.exec("insert into configuration (configuration_title, configuration_key, configuration_value, "
                   "configuration_description, configuration_group_id, date_added) values "
                   "('Shipping Table', 'MODULE_SHIPPING_ZONES_COST_2', '1:1', '', 6, now())");
    }
    // Returns the first column of the first row, which is the stored rates string of the shop
    // entry with that key.
    QString rates(const char* key) {
        return store
            .query(QStringLiteral("select configuration_value from configuration where configuration_key='%1'")
                       .arg(QLatin1String(key)))
            .value(0)
            .value(0);
    }
    // True while the staging table "portesweb" still exists. The transfer tests expect it to be
    // gone both after success and after failure.
    bool stagingLeft() { return !store.query("show tables like 'portesweb'").isEmpty(); }

    test::StoreFixtureDb store;
    test::ErpTestDb erp{QStringLiteral("portes")};
    AppHarness h;
};

} // namespace

// "Reasignar" throws away the old lines (OLD=PEN), lists one line per shop entry with an empty
// code, and keeps the shop's order. A transfer with any code still empty is refused before
// anything is written.
TEST_F(ShippingZones, ReassignListsTheShopEntriesAndEveryCodeIsRequired) {
    h.form().vle.setLines({"OLD=PEN"});
    h.form().userClick("btReasignar");
    EXPECT_EQ(h.form().vle.lines(), QStringList({"MODULE_SHIPPING_TABLE_COST=", "MODULE_SHIPPING_ZONES_COST_2="}));

    h.form().vle.setLines({"MODULE_SHIPPING_TABLE_COST=PEN", "MODULE_SHIPPING_ZONES_COST_2="});
    h.form().userClick("btTraspPortes");
    EXPECT_EQ(h.ui.texts(), QStringList({"Faltan códigos de transporte por asignar."}));
    // This is the fresh shop's value, so the refused transfer wrote nothing, not even for the
    // entry whose code was set.
    EXPECT_EQ(rates("MODULE_SHIPPING_TABLE_COST"), "25:8.50,50:5.50,10000:0.00");
}

// Both entries map to ERP zones that have rates. Each entry must end up holding its zone's rates
// with the weights in ascending order, whatever order the ERP returns them in.
TEST_F(ShippingZones, TwoZonesGetTheirRatesInAscendingWeight) {
    h.form().vle.setLines({"MODULE_SHIPPING_TABLE_COST=PEN", "MODULE_SHIPPING_ZONES_COST_2=BAL"});
    h.form().userClick("btTraspPortes");
    // "Actualizados: 2" counts the shop entries whose value changed, one for each zone here.
    EXPECT_EQ(h.ui.texts(), QStringList({"Los portes han sido cargados correctamente:\r\rPortes: Actualizados: 2"}));
    EXPECT_EQ(h.ui.messages.last().caption, "Correcto");
    EXPECT_EQ(rates("MODULE_SHIPPING_TABLE_COST"), kPen);
    EXPECT_EQ(rates("MODULE_SHIPPING_ZONES_COST_2"), kBal);
    EXPECT_EQ(h.form().lblPortes1.text(), "Traspaso de procesos finalizado correctamente.");
    // The progress bar advances one step per zone: with two mapped entries it ends at 2 of 2.
    EXPECT_EQ(h.form().Portes1.position(), 2);
    EXPECT_EQ(h.form().Portes1.maximum(), 2);
    EXPECT_FALSE(stagingLeft());

    // Entries that already hold the rates are not counted.
    h.ui.clear();
    // Both entries already hold these rates, so nothing is counted and the message reports 0.
    h.form().userClick("btTraspPortes");
    EXPECT_EQ(h.ui.lastText(), "Los portes han sido cargados correctamente:\r\rPortes: Actualizados: 0");
}

TEST_F(ShippingZones, AZoneWithoutRatesUndoesTheTransfer) {
    struct Case {
        const char* code;
        const char* reason;
    };
    // In the first code, a quote and a backslash reach the message unchanged. The second is a
    // known zone with no rates. The third does not exist at all.
    const Case cases[] = {
        {"XX'\\", "El código de transporte \"XX'\\\" no existe en Brivon SQL."},
        {"CAN", "La zona de transporte \"CAN\" no tiene tarifas en Brivon SQL."},
        {"PENINSULA_Y_BALEARES", "El código de transporte \"PENINSULA_Y_BALEARES\" no existe en Brivon SQL."},
    };
    // Every case runs on the same fixture shop. The checks after each case also show that the
    // earlier failed cases left nothing behind.
    for (const Case& c : cases) {
        h.ui.clear();
        h.form().vle.setLines(
            {"MODULE_SHIPPING_TABLE_COST=PEN", QStringLiteral("MODULE_SHIPPING_ZONES_COST_2=%1").arg(c.code)});
        h.form().userClick("btTraspPortes");
        EXPECT_EQ(h.ui.texts(), QStringList({QStringLiteral("Se ha producido un error en el envío de los portes.\r") +
                                             QString::fromUtf8(c.reason)}))
            << h.ui.texts().join("|").toStdString();
        EXPECT_EQ(h.ui.messages.last().caption, "Error");
        EXPECT_EQ(h.form().lblPortes1.text(), "Error producido en el traspaso de procesos.");
        // The table-cost entry comes first and maps to PEN, which has rates, yet it is back at the
        // fresh value. The whole transfer is undone, not only the failing zone.
        EXPECT_EQ(rates("MODULE_SHIPPING_TABLE_COST"), "25:8.50,50:5.50,10000:0.00") << c.code;
        // "1:1" is the value the fixture inserted, so the failing zone was never written.
        EXPECT_EQ(rates("MODULE_SHIPPING_ZONES_COST_2"), "1:1");
        EXPECT_FALSE(stagingLeft());
    }
}

// Closing the shop connection makes the run fail before any zone is handled, and the message then
// has its own opening line.
TEST_F(ShippingZones, AFailureBeforeTheFirstZoneIsReportedAsSuch) {
    h.form().vle.setLines({"MODULE_SHIPPING_TABLE_COST=PEN"});
    h.form().store().close();
    h.form().userClick("btTraspPortes");
    EXPECT_TRUE(h.ui.lastText().startsWith("Se ha producido un error antes de empezar con el envío.\r"))
        << h.ui.lastText().toStdString();
    EXPECT_EQ(h.form().lblPortes1.text(), "Error producido en el traspaso de procesos.");
}

namespace {
struct ShippingZonesMyIsam : ShippingZones {
    ShippingZonesMyIsam() : ShippingZones(test::StoreShape::MyIsam) {}
};
} // namespace

// On MyISAM the zone copied before the failing one keeps its rates, and the
// message says so instead of implying that nothing changed.
TEST_F(ShippingZonesMyIsam, AFailingZoneTellsWhatStayedCopied) {
    // PEN is copied first, then CAN fails because it has no rates.
    h.form().vle.setLines({"MODULE_SHIPPING_TABLE_COST=PEN", "MODULE_SHIPPING_ZONES_COST_2=CAN"});
    h.form().userClick("btTraspPortes");
    EXPECT_EQ(h.ui.lastText(), "Se ha producido un error en el envío de los portes.\r"
                               "La zona de transporte \"CAN\" no tiene tarifas en Brivon SQL.\r"
                               "Sí se ha actualizado 1 zona. La tienda tiene 1 tabla MyISAM (configuration), que no "
                               "deshace cambios: lo escrito en ella antes del error queda en la tienda.");
    // On MyISAM the PEN rates written before the failure stay, while the failing entry keeps its
    // "1:1".
    EXPECT_EQ(rates("MODULE_SHIPPING_TABLE_COST"), kPen);
    EXPECT_EQ(rates("MODULE_SHIPPING_ZONES_COST_2"), "1:1");
    EXPECT_FALSE(stagingLeft());
}
