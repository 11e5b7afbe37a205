/*
 * Recomputes from a StoreFixtureDb what the shop's storefront would show or store, so tests can
 * compare the program's effects with it. It covers group prices per add-on, specials, tax rates
 * chosen by the customer's address, the shown price with tax, option lines, password hashing,
 * login, account edits and sign-up. Reads go through valor or db_.query and writes through
 * db_.exec, with SQL built as text and strings quoted by texto. addon_ decides which add-on tables
 * prices and specials come from, and customer 0 throughout means no customer: the base price,
 * group 0, and the shop's own country and zone.
 */
#include "support/Storefront.h"

#include <QCryptographicHash>
#include <cmath>

namespace brivon::test {

namespace {

// Quotes a string as an SQL literal by doubling backslashes and single quotes, e.g. it's becomes
// 'it''s'.
QString texto(const QString& s) {
    QString r = s;
    r.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    r.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// Rounds to cents before formatting, e.g. 12.3456 gives 1234.56, rounded to 1235, printed as
// "12.35"; 7 prints as "7.00".
QString dosDecimales(double v) { return QString::number(std::round(v * 100.0) / 100.0, 'f', 2); }

// tep_add_tax: the tax is added only when the shop shows prices with tax.
double conImpuesto(double precio, double tasa, bool conIva) { return conIva ? precio + precio * tasa / 100.0 : precio; }

} // namespace

// First column of the first row; a query with no rows gives a null QString, because value() on an
// empty list returns a default.
QString Storefront::valor(const QString& sql) { return db_.query(sql).value(0).value(0); }

bool Storefront::preciosConIva() {
    // Only the exact text "true" counts as showing prices with tax.
    return valor("select configuration_value from configuration where configuration_key='DISPLAY_PRICE_WITH_TAX'") ==
           QLatin1String("true");
}

QString Storefront::precio(qint64 producto, qint64 cliente) {
    // Starts from products_price, which a customer's own price replaces only when the active
    // add-on has one that is not NULL.
    const QString base =
        valor(QStringLiteral("select products_price from products where products_id=%1").arg(producto));
    if (cliente == 0) return base;
    if (addon_ == StoreAddon::Xppp) {
        // The group's customers_groups_price names the products_price_N column to read: only 2 to
        // 10 are used, e.g. 3 reads products_price_3, while anything else, including a customer
        // with no group (read as 0), keeps the base price.
        const int columna =
            valor(QStringLiteral("select g.customers_groups_price from customers c join customers_groups g "
                                 "on g.customers_groups_id=c.customers_groups_id where c.customers_id=%1")
                      .arg(cliente))
                .toInt();
        if (columna < 2 || columna > 10) return base;
        const QString propio = valor(
            QStringLiteral("select products_price_%1 from products where products_id=%2").arg(columna).arg(producto));
        return propio.isNull() ? base : propio;
    }
    if (addon_ == StoreAddon::Sppc) {
        // Group 0, also returned for a guest, has no row in products_groups and uses the base
        // price.
        const int grupo = grupoSppc(cliente);
        if (grupo == 0) return base;
        const QString propio = valor(QStringLiteral("select customers_group_price from products_groups where "
                                                    "customers_group_id=%1 and products_id=%2")
                                         .arg(grupo)
                                         .arg(producto));
        return propio.isNull() ? base : propio;
    }
    return base;
}

int Storefront::grupoSppc(qint64 cliente) {
    if (cliente == 0) return 0;
    return valor(QStringLiteral("select customers_group_id from customers where customers_id=%1").arg(cliente)).toInt();
}

std::optional<QString> Storefront::oferta(qint64 producto, qint64 cliente) {
    // Only rows whose status is true count; with Sppc the row must also match the customer's
    // group, which is 0 for a guest. When several rows match, the first one returned is used.
    QString sql = QStringLiteral("select specials_new_products_price from specials where products_id=%1 and status")
                      .arg(producto);
    if (addon_ == StoreAddon::Sppc) sql += QStringLiteral(" and customers_group_id=%1").arg(grupoSppc(cliente));
    const QList<QStringList> filas = db_.query(sql);
    if (filas.isEmpty()) return std::nullopt;
    return filas.value(0).value(0);
}

std::pair<int, int> Storefront::paisYZona(qint64 cliente) {
    // A guest is taxed at the shop's configured country and zone.
    if (cliente == 0)
        return {valor("select configuration_value from configuration where configuration_key='STORE_COUNTRY'").toInt(),
                valor("select configuration_value from configuration where configuration_key='STORE_ZONE'").toInt()};
    // The customer's default address-book entry; a customer without one gets country 0 and zone 0,
    // as the empty row reads as 0.
    const QStringList fila =
        db_.query(QStringLiteral("select a.entry_country_id, a.entry_zone_id from customers c join "
                                 "address_book a on a.customers_id=c.customers_id and "
                                 "a.address_book_id=c.customers_default_address_id where "
                                 "c.customers_id=%1")
                      .arg(cliente))
            .value(0);
    return {fila.value(0).toInt(), fila.value(1).toInt()};
}

double Storefront::impuesto(qint64 clase, qint64 cliente) {
    const auto [pais, zona] = paisYZona(cliente);
    // Sums, for each priority, the rates of this tax class whose geo zone matches the country and
    // zone, where a NULL or 0 match accepts any; rows with no geo zone at all also pass.
    const QList<QStringList> filas = db_.query(
        QStringLiteral("select sum(tax_rate) from tax_rates tr left join zones_to_geo_zones za on "
                       "(tr.tax_zone_id = za.geo_zone_id) left join geo_zones tz on (tz.geo_zone_id = tr.tax_zone_id) "
                       "where (za.zone_country_id is null or za.zone_country_id = '0' or za.zone_country_id = '%1') "
                       "and (za.zone_id is null or za.zone_id = '0' or za.zone_id = '%2') and tr.tax_class_id = '%3' "
                       "group by tr.tax_priority")
            .arg(pais)
            .arg(zona)
            .arg(clase));
    double multiplicador = 1.0;
    // Priorities compound, e.g. sums of 10 and 5 give 1.10 × 1.05 = 1.155, so the rate is 15.5; no
    // rows give 0.
    for (const QStringList& f : filas) multiplicador *= 1.0 + f.value(0).toDouble() / 100.0;
    return (multiplicador - 1.0) * 100.0;
}

QString Storefront::descripcionImpuesto(qint64 clase, qint64 cliente) {
    const auto [pais, zona] = paisYZona(cliente);
    // Uses the same zone matching as impuesto but lists every description by priority, joined with
    // " + ".
    const QList<QStringList> filas = db_.query(
        QStringLiteral("select tax_description from tax_rates tr left join zones_to_geo_zones za on "
                       "(tr.tax_zone_id = za.geo_zone_id) left join geo_zones tz on (tz.geo_zone_id = tr.tax_zone_id) "
                       "where (za.zone_country_id is null or za.zone_country_id = '0' or za.zone_country_id = '%1') "
                       "and (za.zone_id is null or za.zone_id = '0' or za.zone_id = '%2') and tr.tax_class_id = '%3' "
                       "order by tr.tax_priority")
            .arg(pais)
            .arg(zona)
            .arg(clase));
    QStringList partes;
    for (const QStringList& f : filas) partes << f.value(0);
    return filas.isEmpty() ? QStringLiteral("Unknown tax rate") : partes.join(QStringLiteral(" + "));
}

QString Storefront::precioMostrado(qint64 producto, qint64 cliente) {
    const qint64 clase =
        valor(QStringLiteral("select products_tax_class_id from products where products_id=%1").arg(producto))
            .toLongLong();
    const std::optional<QString> especial = oferta(producto, cliente);
    // A special replaces whatever price the customer would pay, the group price included.
    const double neto = (especial ? *especial : precio(producto, cliente)).toDouble();
    return dosDecimales(conImpuesto(neto, impuesto(clase, cliente), preciosConIva()));
}

// Builds one line per option value as "Option: Value", adding the price prefix and the amount with
// tax when the value has a nonzero price; options are sorted by name and their values by value id.
QStringList Storefront::opciones(qint64 producto, qint64 cliente, int idioma) {
    const qint64 clase =
        valor(QStringLiteral("select products_tax_class_id from products where products_id=%1").arg(producto))
            .toLongLong();
    // Fetched once and applied to every priced value of the product.
    const double tasa = impuesto(clase, cliente);
    QStringList lineas;
    const QList<QStringList> opciones = db_.query(
        QStringLiteral(
            "select distinct popt.products_options_id, popt.products_options_name from products_options popt, "
            "products_attributes patrib where patrib.products_id='%1' and patrib.options_id = "
            "popt.products_options_id and popt.language_id = '%2' order by popt.products_options_name")
            .arg(producto)
            .arg(idioma));
    for (const QStringList& o : opciones) {
        const QList<QStringList> valores = db_.query(
            QStringLiteral("select pov.products_options_values_name, pa.options_values_price, pa.price_prefix from "
                           "products_attributes pa, products_options_values pov where pa.products_id = '%1' and "
                           "pa.options_id = '%2' and pa.options_values_id = pov.products_options_values_id and "
                           "pov.language_id = '%3' order by pa.options_values_id")
                .arg(producto)
                .arg(o.value(0))
                .arg(idioma));
        for (const QStringList& v : valores) {
            QString linea = o.value(1) + QStringLiteral(": ") + v.value(0);
            const double precioValor = v.value(1).toDouble();
            // E.g. option Size, value XL, price 10 with prefix + at 21% and tax shown gives "Size:
            // XL (+12.10)"; a zero price adds nothing.
            if (precioValor != 0)
                linea += QStringLiteral(" (") + v.value(2) +
                         dosDecimales(conImpuesto(precioValor, tasa, preciosConIva())) + QStringLiteral(")");
            lineas << linea;
        }
    }
    return lineas;
}

QString Storefront::cifrarPassword(const QString& password, const QString& salt) {
    // The MD5 hex of the salt followed by the password, then a colon and the salt, so the stored
    // text carries the salt it needs for checking.
    const QByteArray md5 = QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(md5) + QLatin1Char(':') + salt;
}

std::optional<qint64> Storefront::login(const QString& email, const QString& password) {
    const QList<QStringList> filas =
        db_.query(QStringLiteral("select customers_id, customers_password from customers where "
                                 "customers_email_address = %1")
                      .arg(texto(email)));
    // No matching customer or an empty email means no login; only the first matching row is
    // checked.
    if (filas.isEmpty() || email.isEmpty()) return std::nullopt;
    const QString guardada = filas.value(0).value(1);
    // The stored value must split into exactly hash and salt; its salt is used to hash the given
    // password, and the whole text must match.
    const QStringList partes = guardada.split(QLatin1Char(':'));
    if (password.isEmpty() || guardada.isEmpty() || partes.size() != 2) return std::nullopt;
    if (cifrarPassword(password, partes.at(1)) != guardada) return std::nullopt;
    return filas.value(0).value(0).toLongLong();
}

void Storefront::ponerPassword(qint64 cliente, const QString& password) {
    db_.exec(QStringLiteral("update customers set customers_password = %1 where customers_id = %2")
                 .arg(texto(cifrarPassword(password, QStringLiteral("5e"))))
                 .arg(cliente));
}

void Storefront::cambiarPassword(qint64 cliente, const QString& password) {
    db_.exec(QStringLiteral("update customers set customers_password = %1 where customers_id = %2")
                 .arg(texto(cifrarPassword(password, QStringLiteral("c3"))))
                 .arg(cliente));
    // Unlike ponerPassword, this also stamps the account's last-modified time.
    db_.exec(QStringLiteral("update customers_info set customers_info_date_account_last_modified = now() where "
                            "customers_info_id = %1")
                 .arg(cliente));
}

void Storefront::editarCuenta(qint64 cliente, const QString& nombre, const QString& apellido, const QString& email) {
    // The phone and fax are overwritten with fixed values, along with the new names and email.
    db_.exec(QStringLiteral("update customers set customers_firstname = %1, customers_lastname = %2, "
                            "customers_email_address = %3, customers_telephone = '941555555', customers_fax = '' "
                            "where customers_id = %4")
                 .arg(texto(nombre), texto(apellido), texto(email))
                 .arg(cliente));
    db_.exec(QStringLiteral("update customers_info set customers_info_date_account_last_modified = now() where "
                            "customers_info_id = %1")
                 .arg(cliente));
    // The new names are also copied onto the customer's default address-book entry.
    const QString direccion = valor(
        QStringLiteral("select customers_default_address_id from customers where customers_id = %1").arg(cliente));
    db_.exec(QStringLiteral("update address_book set entry_firstname = %1, entry_lastname = %2 where customers_id = %3 "
                            "and address_book_id = %4")
                 .arg(texto(nombre), texto(apellido))
                 .arg(cliente)
                 .arg(direccion.toLongLong()));
}

qint64 Storefront::registrar(const QString& nombre, const QString& apellido, const QString& email,
                             const QString& password, int pais, int zona) {
    // A shop that links customers by tax number has its sign-up fill customers_nif.
    const bool nif = !db_.query(QStringLiteral("show columns from customers like 'customers_nif'")).isEmpty();
    // QString's multi-argument arg replaces %1 to %6 by number wherever they stand, so %5 and %6
    // add the customers_nif column and its empty value only when that column exists.
    db_.exec(QStringLiteral("insert into customers (customers_gender, customers_firstname, customers_lastname, "
                            "customers_email_address, customers_telephone, customers_fax, customers_newsletter, "
                            "customers_password%5) values ('f', %1, %2, %3, '941999999', '', '', %4%6)")
                 .arg(texto(nombre), texto(apellido), texto(email),
                      texto(cifrarPassword(password, QStringLiteral("a7"))),
                      nif ? QStringLiteral(", customers_nif") : QString(), nif ? QStringLiteral(", ''") : QString()));
    // last_insert_id is per connection and db_ sends everything on one connection, so this is the
    // new customer's id.
    const qint64 id = valor(QStringLiteral("select last_insert_id()")).toLongLong();
    db_.exec(QStringLiteral("insert into address_book (customers_id, entry_firstname, entry_lastname, "
                            "entry_street_address, entry_postcode, entry_city, entry_country_id, entry_zone_id, "
                            "entry_gender) values (%1, %2, %3, 'Calle Nueva 5', '26001', 'Logroño', %4, %5, 'f')")
                 .arg(id)
                 .arg(texto(nombre), texto(apellido))
                 .arg(pais)
                 .arg(zona));
    // The new address becomes the customer's default, which paisYZona and editarCuenta follow.
    const qint64 direccion = valor(QStringLiteral("select last_insert_id()")).toLongLong();
    db_.exec(QStringLiteral("update customers set customers_default_address_id = %1 where customers_id = %2")
                 .arg(direccion)
                 .arg(id));
    // Creates the customers_info row with zero logons, the row that cambiarPassword and
    // editarCuenta later stamp.
    db_.exec(QStringLiteral("insert into customers_info (customers_info_id, customers_info_number_of_logons, "
                            "customers_info_date_account_created) values (%1, 0, now())")
                 .arg(id));
    return id;
}

} // namespace brivon::test
