#pragma once
// The shop as osCommerce 2.2 RC2a's storefront reads it, for the tests: the
// price a guest or a logged-in customer sees for a product under the shop's
// pricing add-on, the offer, the tax of the customer's zone, a product's
// options, the login with the shop's password rule and the sign-up as the
// shop's account form inserts it. Written from the shop's documented
// behaviour (its catalog functions and pages), read on the test connection.
#include "support/StoreFixture.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace brivon::test {

class Storefront {
public:
    Storefront(StoreFixtureDb& db, StoreAddon addon) : db_(db), addon_(addon) {}

    // customer 0 is a guest (no session customer).
    // The product's price before tax: products_price, or the group's price
    // under XPricesPerProduct (the column customers_groups_price names, the
    // base price when that column is NULL) or Separate Pricing Per Customer
    // (products_groups for a group other than 0).
    QString precio(qint64 producto, qint64 cliente = 0);
    // The active special's price (specials.status = 1; with Separate Pricing
    // Per Customer only the specials of the customer's group); none without one.
    std::optional<QString> oferta(qint64 producto, qint64 cliente = 0);
    // The tax rate of a class for the customer's country and zone (the store's
    // for a guest): rates of one priority add up, priorities compound.
    double impuesto(qint64 claseImpuesto, qint64 cliente = 0);
    // The tax's description as the order total line shows it.
    QString descripcionImpuesto(qint64 claseImpuesto, qint64 cliente = 0);
    // What the product page shows: the offer if any, else the price, with the
    // tax of the customer's zone added when the shop shows prices with tax
    // (DISPLAY_PRICE_WITH_TAX), rounded to two decimals.
    QString precioMostrado(qint64 producto, qint64 cliente = 0);
    // The product's options as the product page lists them: "option: value"
    // with " (+12.34)" when the value has a price (tax added as above).
    QStringList opciones(qint64 producto, qint64 cliente = 0, int idioma = 3);

    // The login page: the customer whose e-mail it is, when the password
    // passes the shop's rule (md5 of salt + password, then ":" + salt).
    std::optional<qint64> login(const QString& email, const QString& password);
    // The shop's way to give a customer a password (password forgotten).
    void ponerPassword(qint64 cliente, const QString& password);
    // The account pages as they write: account_password.php (a new password
    // with a new salt) and account_edit.php (names, e-mail and telephone of
    // the customer, and the names of the default address).
    void cambiarPassword(qint64 cliente, const QString& password);
    void editarCuenta(qint64 cliente, const QString& nombre, const QString& apellido, const QString& email);
    // The account form: customers, address_book and customers_info rows as
    // the shop inserts them; returns the new customers_id.
    qint64 registrar(const QString& nombre, const QString& apellido, const QString& email, const QString& password,
                     int pais, int zona);

    static QString cifrarPassword(const QString& password, const QString& salt);

private:
    QString valor(const QString& sql);
    bool preciosConIva();
    std::pair<int, int> paisYZona(qint64 cliente);
    int grupoSppc(qint64 cliente);

    StoreFixtureDb& db_;
    StoreAddon addon_;
};

} // namespace brivon::test
