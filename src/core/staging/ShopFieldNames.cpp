/*
 * Turns a shop destination "table.column" into the words the staff read in messages, followed by
 * the raw name in parentheses. A fixed map covers the named columns. Two prefixes cover the
 * numbered price and extra-image columns of products. Any other name is returned exactly as given.
 * The search ignores case, but the raw name shown keeps the caller's spelling.
 */
#include "staging/ShopFieldNames.h"

#include <QHash>

namespace brivon {

namespace {

// Built on the first call and kept; a function-local static is initialised once, even when several
// threads reach it together. Every key must be written in lower case, because campoTienda lowers
// its argument before searching, so a key with a capital letter would never be found. One phrase
// may serve several keys: products_id under products, products_description,
// products_to_categories, specials and products_groups all read "número de producto".
const QHash<QString, QString>& palabras() {
    static const QHash<QString, QString> p = {
        {QStringLiteral("products.products_id"), QStringLiteral("número de producto")},
        {QStringLiteral("products_description.products_id"), QStringLiteral("número de producto")},
        {QStringLiteral("products_to_categories.products_id"), QStringLiteral("número de producto")},
        {QStringLiteral("products_to_categories.categories_id"), QStringLiteral("categoría del producto")},
        {QStringLiteral("products.products_codigo_brivon"), QStringLiteral("código del artículo")},
        {QStringLiteral("products_description.products_name"), QStringLiteral("nombre del producto")},
        {QStringLiteral("products_description.products_description"), QStringLiteral("descripción del producto")},
        {QStringLiteral("products_description.language_id"), QStringLiteral("idioma")},
        {QStringLiteral("products_description.products_url"), QStringLiteral("dirección web del producto")},
        {QStringLiteral("products.products_model"), QStringLiteral("modelo")},
        {QStringLiteral("products.products_image"), QStringLiteral("imagen del producto")},
        {QStringLiteral("products.products_price"), QStringLiteral("precio")},
        {QStringLiteral("products.products_quantity"), QStringLiteral("stock")},
        {QStringLiteral("products.products_weight"), QStringLiteral("peso")},
        {QStringLiteral("products.products_status"), QStringLiteral("estado del producto")},
        {QStringLiteral("products.products_tax_class_id"), QStringLiteral("tipo de IVA")},
        {QStringLiteral("products.manufacturers_id"), QStringLiteral("fabricante")},
        {QStringLiteral("products.brand_id"), QStringLiteral("gama")},
        {QStringLiteral("products.novedad"), QStringLiteral("novedad")},
        {QStringLiteral("products.destacado"), QStringLiteral("destacado")},
        {QStringLiteral("specials.products_id"), QStringLiteral("número de producto")},
        {QStringLiteral("specials.specials_new_products_price"), QStringLiteral("precio de oferta")},
        {QStringLiteral("specials.specials_date_added"), QStringLiteral("inicio de la oferta")},
        {QStringLiteral("specials.expires_date"), QStringLiteral("fin de la oferta")},
        {QStringLiteral("specials.status"), QStringLiteral("estado de la oferta")},
        {QStringLiteral("specials.novedad_web"), QStringLiteral("novedad de la oferta")},
        {QStringLiteral("specials.destacados_web"), QStringLiteral("destacado de la oferta")},
        {QStringLiteral("specials.superofertas_web"), QStringLiteral("superoferta")},
        {QStringLiteral("specials.oferta_web"), QStringLiteral("oferta web")},
        {QStringLiteral("manufacturers.manufacturers_id"), QStringLiteral("número de fabricante")},
        {QStringLiteral("manufacturers_info.manufacturers_id"), QStringLiteral("número de fabricante")},
        {QStringLiteral("manufacturers.manufacturers_name"), QStringLiteral("nombre del fabricante")},
        {QStringLiteral("manufacturers.manufacturers_image"), QStringLiteral("imagen del fabricante")},
        {QStringLiteral("manufacturers_info.manufacturers_url"), QStringLiteral("página web del fabricante")},
        {QStringLiteral("categories.categories_id"), QStringLiteral("número de categoría")},
        {QStringLiteral("categories_description.categories_id"), QStringLiteral("número de categoría")},
        {QStringLiteral("categories.parent_id"), QStringLiteral("categoría superior")},
        {QStringLiteral("categories.categories_image"), QStringLiteral("imagen de la categoría")},
        {QStringLiteral("categories.sort_order"), QStringLiteral("orden de la categoría")},
        {QStringLiteral("categories_description.categories_name"), QStringLiteral("nombre de la categoría")},
        {QStringLiteral("categories_description.language_id"), QStringLiteral("idioma")},
        {QStringLiteral("brand.brand_id"), QStringLiteral("número de gama")},
        {QStringLiteral("brand.brand_name"), QStringLiteral("nombre de la gama")},
        {QStringLiteral("brand.manufacturers_id"), QStringLiteral("fabricante de la gama")},
        {QStringLiteral("tax_class.tax_class_id"), QStringLiteral("número del tipo de IVA")},
        {QStringLiteral("tax_rates.tax_class_id"), QStringLiteral("número del tipo de IVA")},
        {QStringLiteral("tax_class.tax_class_title"), QStringLiteral("título del tipo de IVA")},
        {QStringLiteral("tax_class.tax_class_description"), QStringLiteral("descripción del tipo de IVA")},
        {QStringLiteral("tax_rates.tax_rate"), QStringLiteral("porcentaje de IVA")},
        {QStringLiteral("tax_rates.tax_description"), QStringLiteral("descripción del porcentaje de IVA")},
        {QStringLiteral("properties.properties_id"), QStringLiteral("número de propiedad")},
        {QStringLiteral("properties.properties_name"), QStringLiteral("nombre de la propiedad")},
        {QStringLiteral("properties.properties_memo"), QStringLiteral("observaciones de la propiedad")},
        {QStringLiteral("properties.properties_image"), QStringLiteral("imagen de la propiedad")},
        {QStringLiteral("products_options.products_options_id"), QStringLiteral("número de opción")},
        {QStringLiteral("products_options.products_options_name"), QStringLiteral("nombre de la opción")},
        {QStringLiteral("products_options_values.products_options_values_id"),
         QStringLiteral("número de valor de opción")},
        {QStringLiteral("products_attributes.options_values_price"), QStringLiteral("precio del valor de opción")},
        {QStringLiteral("products_attributes.price_prefix"), QStringLiteral("signo del precio de opción")},
        {QStringLiteral("customers_groups.tarifa_brivon_id"), QStringLiteral("tarifa del grupo")},
        {QStringLiteral("customers_groups.customers_groups_name"), QStringLiteral("nombre del grupo")},
        {QStringLiteral("customers_groups.customers_group_name"), QStringLiteral("nombre del grupo")},
        {QStringLiteral("customers_groups.customers_group_id"), QStringLiteral("número de grupo")},
        {QStringLiteral("products_groups.customers_group_id"), QStringLiteral("número de grupo")},
        {QStringLiteral("products_groups.products_id"), QStringLiteral("número de producto")},
        {QStringLiteral("products_groups.customers_group_price"), QStringLiteral("precio del grupo")},
        {QStringLiteral("products_groups.products_qty_blocks"), QStringLiteral("unidades por paquete")},
        {QStringLiteral("products_groups.products_min_order_qty"), QStringLiteral("pedido mínimo")},
        {QStringLiteral("customers.customers_id"), QStringLiteral("número de cliente")},
        {QStringLiteral("customers.customers_firstname"), QStringLiteral("nombre del cliente")},
        {QStringLiteral("customers.customers_lastname"), QStringLiteral("apellidos del cliente")},
        {QStringLiteral("customers.customers_email_address"), QStringLiteral("e-mail del cliente")},
        {QStringLiteral("customers.customers_telephone"), QStringLiteral("teléfono")},
        {QStringLiteral("customers.customers_fax"), QStringLiteral("fax")},
        {QStringLiteral("customers.customers_nif"), QStringLiteral("NIF")},
        {QStringLiteral("customers.customers_dob"), QStringLiteral("fecha de alta")},
        {QStringLiteral("customers.customers_password"), QStringLiteral("contraseña")},
        {QStringLiteral("customers.customers_newsletter"), QStringLiteral("boletín")},
        {QStringLiteral("customers.customers_default_address_id"), QStringLiteral("dirección principal")},
        {QStringLiteral("address_book.address_book_id"), QStringLiteral("número de dirección")},
        {QStringLiteral("address_book.customers_id"), QStringLiteral("cliente de la dirección")},
        {QStringLiteral("address_book.entry_firstname"), QStringLiteral("nombre de la dirección")},
        {QStringLiteral("address_book.entry_lastname"), QStringLiteral("apellidos de la dirección")},
        {QStringLiteral("address_book.entry_company"), QStringLiteral("empresa de la dirección")},
        {QStringLiteral("address_book.entry_street_address"), QStringLiteral("dirección")},
        {QStringLiteral("address_book.entry_city"), QStringLiteral("localidad")},
        {QStringLiteral("address_book.entry_postcode"), QStringLiteral("código postal")},
        {QStringLiteral("address_book.entry_country_id"), QStringLiteral("país")},
    };
    // Returned by const reference, so every call reads the same map.
    return p;
}

} // namespace

// Produces one of three forms. A mapped name gives "words (destino)". The numbered products
// columns give "precio N (destino)" or "imagen adicional N (destino)". Anything else gives destino
// unchanged, so an empty destino gives an empty result.
QString campoTienda(const QString& destino) {
    // Only the search key is lowered, and the shown text uses destino as passed. For example,
    // "Products.Products_Model" is found as products.products_model and shown as "modelo
    // (Products.Products_Model)".
    const QString clave = destino.toLower();
    // palabras() is called again for constEnd, but it returns the same static object, so both
    // iterators belong to one map.
    auto it = palabras().constFind(clave);
    // The map is tried before the prefixes. When it misses, the price prefix follows: mid(24)
    // drops the 24 characters of "products.products_price_", so "products.products_price_2" gives
    // "precio 2 (products.products_price_2)". products.products_price itself is in the map and has
    // no trailing underscore, so it never reaches that check.
    if (it != palabras().constEnd()) return *it + QStringLiteral(" (") + destino + QLatin1Char(')');
    // products_price_2 .. products_price_10 and products_subimage1 .. 6.
    if (clave.startsWith(QLatin1String("products.products_price_")))
        return QStringLiteral("precio ") + clave.mid(24) + QStringLiteral(" (") + destino + QLatin1Char(')');
    // mid(26) drops the 26 characters of "products.products_subimage", so
    // "products.products_subimage3" gives "imagen adicional 3 (products.products_subimage3)". The
    // suffix comes from the lowered key and its content is not checked, so any text after the
    // prefix is shown.
    if (clave.startsWith(QLatin1String("products.products_subimage")))
        return QStringLiteral("imagen adicional ") + clave.mid(26) + QStringLiteral(" (") + destino + QLatin1Char(')');
    // Unlisted names come back as given, with no words or parentheses, so a message about such a
    // column shows its raw "table.column".
    return destino;
}

} // namespace brivon
