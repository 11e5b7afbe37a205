// The filled shop as its visitors see it: the storefront's own reads (see
// Storefront.h) after the program's runs, for a shop without pricing add-on
// and for each of the two add-ons: the price a guest and a customer of each
// price group sees, offers, the tax of the customer's zone, a product's
// options, and logins of ERP customers and of visitors who signed up.
#include "support/Storefront.h"

#include "catalogue/CatalogueFixture.h"
#include "form/ErrorLog.h"
#include "ini/TextListFile.h"
#include "storeadmin/StorePreconfiguration.h"

#include <gtest/gtest.h>

using namespace brivon;
using namespace brivon::test;

namespace {

using Rows = QList<QStringList>;

const char* nombre(StoreAddon a) {
    switch (a) {
    case StoreAddon::None:
        return "sin complemento";
    case StoreAddon::Xppp:
        return "XPricesPerProduct";
    case StoreAddon::Sppc:
        return "Separate Pricing Per Customer";
    }
    return "";
}

// A shop pre-configured for Spain by the program (store country and zone,
// prices shown with tax, the tax zone), its catalogue and customers uploaded
// with several tariffs.
struct TiendaFixture : CatalogueFixture {
    explicit TiendaFixture(StoreAddon addon) : CatalogueFixture(addon), tienda(store, addon) {
        const QString rioja = store.query("select zone_id from zones where zone_code='La Rioja'").value(0).value(0);
        for (int ajuste : {1, 2, 4, 12})
            for (const QString& sql : preconfigurationStatements(ajuste, CfgOscChoice::Si, rioja)) store.exec(sql);
        for (const char* key : {"Articulos", "Precios", "Stocks", "Formatos", "Clientes"}) set("Carga", key, true);
        set("Brivon", "MultipleTarifa", true);
        set("Opciones", "Multiple_Tarifa_XPPP", addon == StoreAddon::Xppp);
        set("Opciones", "Multiple_Tarifa_SPPC", addon == StoreAddon::Sppc);
        // Juan buys at the distributors' tariff, Ñandú at the wholesalers', Pedro
        // (Portugal, outside the shop's tax zone) at the distributors', Jean
        // (France) at the schools', whose price of product 1 is below its offer.
        erpExec("update clientes set tarifa=3 where idclientes=1");
        erpExec("update clientes set tarifa=10 where idclientes=7");
    }
    void subirTodo() {
        h.ui.clear();
        form().userClick("btArtWeb");
        ASSERT_EQ(h.ui.messages.size(), 1) << h.ui.texts().join('\n').toStdString();
        subirClientes();
    }
    void subirClientes() {
        h.ui.clear();
        form().userClick("btCliWeb");
        ASSERT_EQ(h.ui.messages.size(), 1) << h.ui.texts().join('\n').toStdString();
        ASSERT_EQ(h.ui.messages[0].caption, "Correcto") << h.ui.texts().join('\n').toStdString();
    }
    QStringList log() { return readTextList(h.file(kErrorLogFile)); }

    Storefront tienda;
};

constexpr StoreAddon kTiendas[] = {StoreAddon::None, StoreAddon::Xppp, StoreAddon::Sppc};
constexpr qint64 kInvitado = 0, kJuan = 1, kNandu = 2, kPedro = 5, kJean = 7;

} // namespace

// Product 1 (10 % VAT) is on offer at 7.50 by the article's own offer and has
// a price in every tariff; product 5 (21 %) has none and lacks the
// wholesalers' tariff.
TEST(Storefront, EachVisitorSeesThePriceOfHisGroupTheOfferAndTheTaxOfHisZone) {
    struct Caso {
        StoreAddon tienda;
        qint64 cliente;
        const char* precio1;  // product 1 before tax and offer
        const char* muestra1; // product 1 as the page shows it
        const char* precio5;
        const char* muestra5;
    };
    const Caso casos[] = {
        {StoreAddon::None, kInvitado, "8.5000", "8.25", "24.9000", "30.13"},
        {StoreAddon::None, kJuan, "8.5000", "8.25", "24.9000", "30.13"},
        {StoreAddon::None, kPedro, "8.5000", "7.50", "24.9000", "24.90"},
        {StoreAddon::None, kJean, "8.5000", "7.50", "24.9000", "24.90"},
        {StoreAddon::Xppp, kInvitado, "8.5000", "8.25", "24.9000", "30.13"},
        {StoreAddon::Xppp, kJuan, "8.0000", "8.25", "22.0000", "26.62"},
        {StoreAddon::Xppp, kNandu, "8.2500", "8.25", "24.9000", "30.13"}, // no wholesale price: the base one
        {StoreAddon::Xppp, kPedro, "8.0000", "7.50", "22.0000", "22.00"},
        {StoreAddon::Xppp, kJean, "6.2500", "7.50", "24.9000", "24.90"}, // the add-on's specials are everybody's
        {StoreAddon::Sppc, kInvitado, "8.5000", "8.25", "24.9000", "30.13"},
        {StoreAddon::Sppc, kJuan, "8.0000", "8.25", "22.0000", "26.62"},
        {StoreAddon::Sppc, kNandu, "8.2500", "8.25", "24.9000", "30.13"},
        {StoreAddon::Sppc, kPedro, "8.0000", "7.50", "22.0000", "22.00"},
        {StoreAddon::Sppc, kJean, "6.2500", "6.25", "24.9000", "24.90"}, // his own price is below the offer
    };
    std::optional<TiendaFixture> fx;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1, cliente %2").arg(nombre(c.tienda)).arg(c.cliente).toStdString());
        if (c.cliente == kInvitado) {
            fx.emplace(c.tienda);
            fx->subirTodo();
        }
        EXPECT_EQ(fx->tienda.precio(1, c.cliente), c.precio1);
        EXPECT_EQ(fx->tienda.precioMostrado(1, c.cliente), c.muestra1);
        EXPECT_EQ(fx->tienda.precio(5, c.cliente), c.precio5);
        EXPECT_EQ(fx->tienda.precioMostrado(5, c.cliente), c.muestra5);
    }
}

// The ERP's 21 % replaces the shop's sample rate of class 1 for the shop's
// zone; a customer outside it pays none.
TEST(Storefront, TheTaxIsTheErpsForTheShopsZone) {
    for (StoreAddon t : kTiendas) {
        SCOPED_TRACE(nombre(t));
        TiendaFixture fx(t);
        fx.subirTodo();
        EXPECT_NEAR(fx.tienda.impuesto(1), 21.0, 1e-9);
        EXPECT_NEAR(fx.tienda.impuesto(1, kJuan), 21.0, 1e-9);
        EXPECT_EQ(fx.tienda.descripcionImpuesto(1, kJuan), "IVA General 21%");
        EXPECT_NEAR(fx.tienda.impuesto(2, kNandu), 10.0, 1e-9);
        EXPECT_NEAR(fx.tienda.impuesto(1, kPedro), 0.0, 1e-9);
        EXPECT_EQ(fx.tienda.descripcionImpuesto(1, kPedro), "Unknown tax rate");
        // A shop that shows prices without tax adds it at the checkout.
        fx.store.exec(
            "update configuration set configuration_value='false' where configuration_key='DISPLAY_PRICE_WITH_TAX'");
        EXPECT_EQ(fx.tienda.precioMostrado(5, kJuan), t == StoreAddon::None ? "24.90" : "22.00");
    }
}

// With the tariff's offer the offer of the default tariff (7.99) is its
// group's: a guest has it, a distributor pays his own price. Where the add-on
// has no groups of offers, everybody sees it.
TEST(Storefront, TheTariffsOfferReachesTheGroupOfThatTariff) {
    for (StoreAddon t : kTiendas) {
        SCOPED_TRACE(nombre(t));
        TiendaFixture fx(t);
        fx.set("Brivon", "Oferta", true);
        fx.subirTodo();
        EXPECT_EQ(fx.tienda.oferta(1), std::optional<QString>("7.9900"));
        EXPECT_EQ(fx.tienda.precioMostrado(1), "8.79");
        EXPECT_EQ(fx.tienda.precioMostrado(1, kJuan), t == StoreAddon::Sppc ? "8.80" : "8.79");
    }
}

// The formats of product 1 as options: the price the value adds, with the
// tax of the customer's zone.
TEST(Storefront, AProductsOptionsShowTheirPricesWithTax) {
    for (StoreAddon t : kTiendas) {
        SCOPED_TRACE(nombre(t));
        TiendaFixture fx(t);
        fx.subirTodo();
        EXPECT_EQ(fx.tienda.opciones(1, kJuan),
                  QStringList({"Caja grande: Caja (-0.6€) (12 uds.) (+94.93)",
                               "Caja grande: Pack (-0€) (6 uds.) (+46.75)", "Caja grande: Unidad (-0€) (1 uds.)"}));
        EXPECT_EQ(fx.tienda.opciones(1, kPedro).value(1), "Caja grande: Pack (-0€) (6 uds.) (+42.50)");
    }
}

// Ana signed up before the first upload and got number 1 with address 1, the
// numbers of ERP customer 1 and of his delivery address. The upload moves her
// account and her address aside with her basket; Juan gets his own account.
// Visitors who sign up later are numbered clear of the ERP. With automatic
// registration the visitors keep their logins over customer uploads; without
// it only the ERP's customers may log in.
TEST(Storefront, AnAccountNeverPassesFromOnePersonToAnother) {
    for (StoreAddon t : kTiendas) {
        SCOPED_TRACE(nombre(t));
        TiendaFixture fx(t);
        const int espana = 195;
        const int rioja =
            fx.store.query("select zone_id from zones where zone_code='La Rioja'").value(0).value(0).toInt();
        const qint64 ana = fx.tienda.registrar("Ana", "López", "ana@example.com", "clave-ana", espana, rioja);
        ASSERT_EQ(ana, 1);
        fx.store.exec(
            "insert into customers_basket (customers_id, products_id, customers_basket_quantity) values (1, '5', 2)");
        fx.set("Brivon", "Alta Cliente", true);
        fx.subirTodo();

        const std::optional<qint64> anaAhora = fx.tienda.login("ana@example.com", "clave-ana");
        ASSERT_EQ(anaAhora, std::optional<qint64>(8));
        EXPECT_EQ(fx.rows("select products_id, customers_basket_quantity from customers_basket where customers_id=8"),
                  Rows({{"5", "2"}}));
        EXPECT_EQ(fx.rows("select a.address_book_id, a.entry_firstname, a.entry_lastname, a.entry_street_address from "
                          "customers c join address_book a on a.address_book_id=c.customers_default_address_id and "
                          "a.customers_id=c.customers_id where c.customers_id=8"),
                  Rows({{"2000000001", "Ana", "López", "Calle Nueva 5"}}));
        EXPECT_EQ(fx.rows("select customers_firstname, customers_email_address from customers where customers_id=1"),
                  Rows({{"Juan Pérez García", "JUAN.PEREZ@EXAMPLE.COM"}}));
        EXPECT_EQ(fx.rows("select customers_id, entry_street_address from address_book where address_book_id=1"),
                  Rows({{"1", "Avenida de la Paz 12"}}));
        const QStringList log = fx.log();
        EXPECT_TRUE(
            log.contains("La cuenta 1 de la tienda (\"Ana López\") es de un alta en la tienda, no del cliente 1 "
                         "del ERP: pasa al número 8."))
            << log.join('\n').toStdString();
        EXPECT_TRUE(log.contains("La dirección 1 del cliente 8 de la tienda pasa al número 2000000001: el ERP usa su "
                                 "número para una dirección del cliente 1."));

        // Juan's password comes from the shop ("password forgotten") and survives uploads.
        EXPECT_EQ(fx.tienda.login("JUAN.PEREZ@EXAMPLE.COM", "clave-juan"), std::nullopt);
        fx.tienda.ponerPassword(kJuan, "clave-juan");
        const qint64 berta = fx.tienda.registrar("Berta", "Ruiz", "berta@example.com", "clave-berta", espana, rioja);
        EXPECT_EQ(berta, 500000001);
        EXPECT_GT(fx.rows("select customers_default_address_id from customers where customers_id=500000001")
                      .value(0)
                      .value(0)
                      .toLongLong(),
                  2000000000);

        fx.subirClientes();
        EXPECT_EQ(fx.tienda.login("JUAN.PEREZ@EXAMPLE.COM", "clave-juan"), std::optional<qint64>(kJuan));
        EXPECT_EQ(fx.tienda.login("ana@example.com", "clave-ana"), std::optional<qint64>(8));
        EXPECT_EQ(fx.tienda.login("berta@example.com", "clave-berta"), std::optional<qint64>(berta));

        fx.set("Brivon", "Alta Cliente", false);
        fx.subirClientes();
        EXPECT_EQ(fx.tienda.login("JUAN.PEREZ@EXAMPLE.COM", "clave-juan"), std::optional<qint64>(kJuan));
        EXPECT_EQ(fx.tienda.login("ana@example.com", "clave-ana"), std::nullopt);
        EXPECT_EQ(fx.tienda.login("berta@example.com", "clave-berta"), std::nullopt);
    }
}
