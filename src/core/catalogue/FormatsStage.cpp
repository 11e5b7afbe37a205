/*
 * Stages the articles' ERP formats as shop product options. Each article becomes an option with
 * its own id, each format becomes a value of it, and their attribute rows carry the format's price
 * as a difference from the product's price. The loader's incluir and bind share one DatosFormatos:
 * incluir runs first for a row, fetches the shop prices once and leaves that row's product price
 * for bind. ActualizarProductsOptions then merges options, values, their links and attributes, and
 * the stage drops the staging.
 */
#include "catalogue/FormatsStage.h"
#include "staging/FormatsSelect.h"

#include "form/Form.h"
#include "staging/ErpFilters.h"
#include "staging/ParamConversions.h"
#include "catalogue/ProductChoices.h"
#include "staging/TransferContext.h"
#include "clients/erp/ErpQuery.h"
#include "clients/store/StoreCursor.h"
#include "clients/store/StoreDb.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <memory>
#include <optional>

namespace brivon {

namespace {

// Rounds to four decimals, so float noise in the differences does not reach the shop.
double redondeo4(double v) { return std::round(v * 10000.0) / 10000.0; }

// Up to 15 significant digits with no trailing zeros, so 7.0 prints as 7.
QString decimal(double v) { return QString::number(v, 'g', 15); }

// What the filler needs from the shop and the options page, read once per stage.
struct DatosFormatos {
    QSet<QString> discriminantes; // upper case
    bool conPrecios = false;
    bool preciosLeidos = false;
    QHash<qint64, std::optional<double>> precios; // products_price by product; nullopt for NULL
    // Written by incluir and read by bind for the row in hand, so it holds the right value only
    // when incluir ran first for that row.
    std::optional<double> precioActual;           // of the row being staged
};

// The prices the articles stage left in the shop, in one query instead of
// one per format; same connection and transaction, so the new prices count.
void leerPrecios(Form& form, DatosFormatos& datos) {
    // Read once per load; every later row uses the hash.
    if (datos.preciosLeidos) return;
    StoreCursor cursor = form.store().cursor(QStringLiteral("select products_id, products_price from products"));
    while (cursor.next()) {
        const QVariant precio = cursor.value(1);
        // A product with a NULL price stays in the hash as nullopt, unlike an absent product:
        // incluir stages the first and drops the second.
        datos.precios.insert(cursor.value(0).toLongLong(),
                             precio.isNull() ? std::nullopt : std::optional<double>(precio.toDouble()));
    }
    cursor.close();
    datos.preciosLeidos = true;
}

// Value name as SQL: the first 50 characters of the name, the staged signed price and the stock.
// Caja, +8 and 12 give Caja (+8€) (12 uds.).
QString valorNombre() { return QStringLiteral("concat(left(nombre,50),\" (\",precio,\"€)\",\" (\",stock,\" uds.)\")"); }

} // namespace

// p is the product price, i the format's unit price and n its units. d=p-i, and x=n·(p-d)-p, which
// works out to n·i-p. With p=10, i=3, n=4: d=7 and x=2, giving -7, 2, +. With i=2, n=3: d=8 and
// x=-4, giving +8, 4, -.
PrecioFormato precioFormato(double p, double i, double n) {
    const double d = redondeo4(p - i);
    const double x = redondeo4(n * (p - d) - p);
    if (x >= 0) return {QStringLiteral("-") + decimal(d), x, QStringLiteral("+")};
    return {QStringLiteral("+") + decimal(d), -x, QStringLiteral("-")};
}

void CrearFormatosWeb(Form& form) { crearStaging(form, kFormatosWeb); }

StagingLoad CargarFormatosWeb(Form& form) {
    auto datos = std::make_shared<DatosFormatos>();
    // Discriminants are the non-empty lines of mmForObs in upper case, so a format's observaciones
    // match regardless of case.
    for (const QString& linea : form.mmForObs.lines())
        if (!linea.isEmpty()) datos->discriminantes.insert(linea.toUpper());
    datos->conPrecios = preciosActivos(form);

    StagingLoad carga;
    carga.insert = QStringLiteral("insert into formatosweb (codigo,nombre,stock,articulo,precio,precioart,lenguaje,obs,"
                                  "prefijo) values (:codigo,:nombre,:stock,:articulo,:precio,:precioart,:lenguaje,:obs,"
                                  ":prefijo)");
    // A discriminated format, or one whose product the shop does not have, is not staged.
    carga.incluir = [&form, datos](const ErpQuery& row) {
        if (datos->discriminantes.contains(row.text(QStringLiteral("observaciones")).toUpper())) return false;
        // The shop check runs only with prices on. Otherwise every non-discriminated format is
        // staged, including those of products the shop lacks.
        if (!datos->conPrecios) return true;
        leerPrecios(form, *datos);
        const auto precio = datos->precios.constFind(row.value(QStringLiteral("articulo")).toLongLong());
        if (precio == datos->precios.constEnd()) return false;
        // The value may be nullopt here; bind then falls back to the format's own price.
        datos->precioActual = *precio;
        return true;
    };
    carga.bind = [&form, datos](const ErpQuery& row, StagingRow& insert, int) {
        insert.bind(QStringLiteral("codigo"), valorErp(row, QStringLiteral("idformatos")));
        insert.bind(QStringLiteral("nombre"), valorErp(row, QStringLiteral("nombre")));
        insert.bind(QStringLiteral("stock"), row.text(QStringLiteral("unidadesstock1")));
        // With prices off, each format stages price 0, difference 0 and no prefix.
        PrecioFormato precio{QStringLiteral("0"), 0.0, QString(QLatin1String(""))};
        if (datos->conPrecios) {
            const double importe = row.value(QStringLiteral("importeventa")).toDouble();
            const double unidades = row.value(QStringLiteral("unidadesstock1")).toDouble();
            if (datos->precioActual) {
                precio = precioFormato(*datos->precioActual, importe, unidades);
            } else {
                form.showMessage(QStringLiteral("No encuentra el codigo o precio del producto principal: ") +
                                 row.text(QStringLiteral("nombre")));
                // No product price to differ from: the format's own price, with no prefix.
                precio = {row.text(QStringLiteral("importeventa")), redondeo4(importe * unidades),
                          QString(QLatin1String(""))};
            }
        }
        insert.bind(QStringLiteral("precio"), precio.precio);
        insert.bind(QStringLiteral("precioart"), precio.precioArt);
        insert.bind(QStringLiteral("prefijo"), precio.prefijo);
        insert.bind(QStringLiteral("articulo"), valorErp(row, QStringLiteral("articulo")));
        insert.bind(QStringLiteral("lenguaje"), idiomaSql(form).toLongLong());
        insert.bind(QStringLiteral("obs"), row.text(QStringLiteral("observaciones")));
    };
    carga.fallo = [](const ErpQuery& row) -> QString {
        return QStringLiteral("El formato ") + row.text(QStringLiteral("codigo")) + QStringLiteral(" ha fallado");
    };
    // The article id serves as both the option id and the product id, and the format id as the
    // value id.
    carga.destinos = {
        {QStringLiteral("codigo"), QStringLiteral("products_options_values.products_options_values_id"), QueEs::Clave},
        {QStringLiteral("articulo"), QStringLiteral("products_options.products_options_id"), QueEs::Clave},
        {QStringLiteral("codigo"), QStringLiteral("products_attributes.options_values_id"), QueEs::Clave},
        {QStringLiteral("articulo"), QStringLiteral("products_attributes.products_id"), QueEs::Clave},
        {QStringLiteral("articulo"), QStringLiteral("products_attributes.options_id"), QueEs::Clave},
        {QStringLiteral("lenguaje"), QStringLiteral("products_options.language_id"), QueEs::Enlace},
        {QStringLiteral("lenguaje"), QStringLiteral("products_options_values.language_id"), QueEs::Enlace},
        {QStringLiteral("obs"), QStringLiteral("products_options.products_options_name")},
        {QStringLiteral("precioart"), QStringLiteral("products_attributes.options_values_price")},
        {QStringLiteral("prefijo"), QStringLiteral("products_attributes.price_prefix")},
    };
    return carga;
}

void ActualizarProductsOptions(TransferContext& ctx) {
    Form& form = ctx.form;
    TransferCounters& c = ctx.counters;
    const QString idioma = idiomaSql(form);
    c.OpcionesActualizadas =
        ejecutarMerge(form, QStringLiteral("update products_options,formatosweb set products_options_name=obs where "
                                           "formatosweb.articulo=products_options.products_options_id and "
                                           "products_options.language_id=") +
                                idioma);
    // group by keeps one option per article, named from the obs of one of its formats.
    c.OpcionesNuevas = ejecutarMerge(
        form, QStringLiteral("insert into products_options (products_options_id,language_id,products_options_name) "
                             "select articulo,lenguaje,obs from formatosweb where articulo not in (select "
                             "products_options_id from products_options where products_options.language_id=") +
                  idioma + QStringLiteral(") group by formatosweb.articulo"));
    c.ValoresActualizados = ejecutarMerge(
        form, QStringLiteral("update products_options_values,formatosweb set products_options_values_name=") +
                  valorNombre() +
                  QStringLiteral(" where formatosweb.codigo=products_options_values.products_options_values_id and "
                                 "products_options_values.language_id=") +
                  idioma);
    c.ValoresNuevos = ejecutarMerge(
        form, QStringLiteral("insert into products_options_values (products_options_values_id,language_id,"
                             "products_options_values_name) select codigo,lenguaje,") +
                  valorNombre() +
                  QStringLiteral(" from formatosweb where codigo not in (select products_options_values_id from "
                                 "products_options_values where products_options_values.language_id=") +
                  idioma + QStringLiteral(")group by codigo"));
    // A link is inserted when its format or its article is missing from the link table. A pair
    // whose format and article are each already present is not inserted.
    ejecutarMerge(form, QStringLiteral("insert into products_options_values_to_products_options (products_options_id,"
                                       "products_options_values_id) select articulo,codigo from formatosweb where "
                                       "codigo not in (select products_options_values_id from "
                                       "products_options_values_to_products_options) or articulo not in (select "
                                       "products_options_id from products_options_values_to_products_options)"));
    // Prices of existing attributes change only with prices on. New attributes always take
    // precioart and prefijo, which are 0 and empty text when prices are off.
    if (preciosActivos(form))
        ejecutarMerge(form,
                      QStringLiteral("update products_attributes,formatosweb set options_values_price=precioart,"
                                     "price_prefix=prefijo where formatosweb.articulo=products_attributes.products_id "
                                     "and formatosweb.articulo=products_attributes.options_id and "
                                     "formatosweb.codigo=products_attributes.options_values_id"));
    ejecutarMerge(form, QStringLiteral("insert into products_attributes (products_id,options_id,options_values_id,"
                                       "options_values_price,price_prefix) select articulo,articulo,codigo,precioart,"
                                       "prefijo from formatosweb where formatosweb.articulo not in (select products_id "
                                       "from products_attributes) or formatosweb.articulo not in (select options_id "
                                       "from products_attributes) or formatosweb.codigo not in (select "
                                       "options_values_id from products_attributes)"));
}

void etapaFormatos(TransferContext& ctx) {
    Form& form = ctx.form;
    ctx.iniciarEtapa(QStringLiteral("Formatos"), 1, 3);
    ejecutarStaging(form, {ConsultaFormatos, CrearFormatosWeb, CargarFormatosWeb(form)});
    ActualizarProductsOptions(ctx);
    borrarStaging(form, {&kFormatosWeb});
    ctx.avanzar();
}

} // namespace brivon
