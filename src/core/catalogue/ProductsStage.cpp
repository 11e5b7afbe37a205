/*
 * Stages the ERP's articles in the shop database and merges them into the shop's product tables.
 * etapaArticulos drives the whole stage: it fills the articulosweb table from ConsultaArticulos
 * through the filler, fills articulosexistentesweb on a full run, stages the tariffs and, when
 * they are used, the assigned tariffs, then calls ActualizarProducts and drops the staging tables.
 * ActualizarProducts builds its statements from the helpers above it. A prices-and-stock run
 * (SoloPreciosStock) selects and writes fewer columns and skips new products, deactivation,
 * descriptions, categories, new specials and the featured tables.
 */
#include "catalogue/ProductsStage.h"

#include "form/Form.h"
#include "staging/ChangedRows.h"
#include "staging/ErpFilters.h"
#include "staging/ParamConversions.h"
#include "catalogue/ProductChoices.h"
#include "catalogue/TariffsStage.h"
#include "staging/TransferContext.h"
#include "clients/erp/ErpDb.h"
#include "clients/erp/ErpQuery.h"
#include "clients/store/StoreStatement.h"

namespace brivon {

namespace {

// The longest text sent inside the row (characters).
constexpr int kTextoEnFila = 4000;

// Joins tarifas so that tarifas.predet_web can be selected and ordered by. The callers append "and
// ..." conditions straight after it, so the text that articulosEnRango adds must leave the
// statement open to them.
QString desdeActividades(const Form& form) {
    return QStringLiteral("left join tarifas on tarifasarticulos.tarifa = tarifas.idtarifas") + articulosEnRango(form);
}

// Statement texts are built of lines; the shop reads a line break as a blank.
QString lineas(std::initializer_list<QString> partes) {
    // Empty parts are skipped, so an unused optional clause leaves neither a blank line nor a
    // doubled break; for example, {"a", "", "b"} gives "a\nb".
    QString texto;
    for (const QString& parte : partes) {
        if (parte.isEmpty()) continue;
        if (!texto.isEmpty()) texto += QLatin1Char('\n');
        texto += parte;
    }
    return texto;
}

// The product's columns an update of products sets.
ColumnasActualizadas columnasProductos(Form& form) {
    // Read once, because both the products_price entry and the nine group prices depend on it.
    const bool precios = preciosActivos(form);
    ColumnasActualizadas columnas;
    // Only a full run sets the descriptive columns; a prices-and-stock run keeps only the code,
    // the prices and the quantity.
    if (!form.SoloPreciosStock) {
        // Each pair is (shop column, staging expression). For brand_id, a range of 0 is written as
        // NULL, so the product is left without a brand.
        columnas = {{QStringLiteral("products_model"), QStringLiteral("modelo")},
                    {QStringLiteral("products_image"), QStringLiteral("imagen_red")},
                    {QStringLiteral("products_status"), QStringLiteral("estado")},
                    {QStringLiteral("products_tax_class_id"), QStringLiteral("iva")},
                    {QStringLiteral("products_weight"), QStringLiteral("peso")},
                    {QStringLiteral("novedad"), QStringLiteral("novedad_web")},
                    {QStringLiteral("destacado"), QStringLiteral("destacados_web")},
                    {QStringLiteral("brand_id"), QStringLiteral("if(gama<>0,gama,null)")},
                    {QStringLiteral("manufacturers_id"), QStringLiteral("fabricante")}};
    }
    // The ERP code is set on every run, whatever the chosen options.
    columnas.push_back({QStringLiteral("products_codigo_brivon"), QStringLiteral("codigo_brivon")});
    if (precios) columnas.push_back({QStringLiteral("products_price"), QStringLiteral("precio")});
    // preciosColumnasGrupos must give at least nine expressions: k runs from 2 to 10 and reads
    // indexes 0 to 8, so products_price_2 takes the first expression and products_price_10 the
    // ninth.
    if (precios && preciosExtra(form)) {
        const QStringList valores = preciosColumnasGrupos(form);
        for (int k = 2; k <= 10; ++k)
            columnas.push_back({QStringLiteral("products_price_%1").arg(k), valores.at(k - 2)});
    }
    if (stockActivo(form)) columnas.push_back({QStringLiteral("products_quantity"), QStringLiteral("cantidad")});
    return columnas;
}

// The columns the update of products_description sets.
ColumnasActualizadas columnasTextos() {
    // Only the full run's write of products_description and the change test in
    // actualizacionProductos use these pairs.
    return {{QStringLiteral("language_id"), QStringLiteral("lenguaje")},
            {QStringLiteral("products_name"), QStringLiteral("nombre")},
            {QStringLiteral("products_description"), QStringLiteral("descripcion")}};
}

// A product is written and stamped when one of its own values differs, and on
// a full run also when its name or description in the shop language does
// (written by the texts' own update after it).
QString actualizacionProductos(Form& form) {
    // The same list feeds both the assignments and the change test, so a column is written only if
    // it is also compared.
    const ColumnasActualizadas columnas = columnasProductos(form);
    QString cambia = algunoDistinto(form.store(), QStringLiteral("products"), columnas);
    // The exists test checks the product's description row in the shop language under the alias d.
    // A product whose name or text changed therefore gets a new products_last_modified even when
    // its own columns match.
    if (!form.SoloPreciosStock)
        cambia += QStringLiteral(" or exists (select 1 from products_description d where "
                                 "d.products_id=products.products_id and d.language_id=") +
                  idiomaSql(form) + QStringLiteral(" and ") +
                  algunoDistinto(form.store(), QStringLiteral("products_description"), columnasTextos(),
                                 QStringLiteral("d")) +
                  QLatin1Char(')');
    // The staged row is matched on codigo = products_id, and only the rows that pass the change
    // test are written and stamped with ahora(form).
    return lineas({QStringLiteral("update products,articulosweb set ") +
                       asignaciones(QStringLiteral("products"), columnas) +
                       QStringLiteral(", products_last_modified=") + ahora(form),
                   QStringLiteral("where articulosweb.codigo=products.products_id and (") + cambia + QLatin1Char(')')});
}

// The column list and the select list are built in the same order and must stay aligned. When
// extra is true, both sides gain nine price columns. Without prices they get nine zeros: for
// instance extra true and precios false select ",0,0,0,0,0,0,0,0,0", one zero for each of
// products_price_2 to products_price_10.
QString insercionProductos(Form& form) {
    const bool extra = preciosExtra(form);
    const bool precios = preciosActivos(form);
    // Only codes not yet in products are inserted; existing products are left to the update.
    return lineas(
        {QStringLiteral("insert into products (products_id,products_codigo_brivon,products_quantity,products_model,"
                        "products_image,products_date_added,products_status,products_tax_class_id,manufacturers_id,"
                        "products_weight,products_price"),
         extra ? QStringLiteral(",products_price_2,products_price_3,products_price_4,products_price_5,products_price_6,"
                                "products_price_7,products_price_8,products_price_9,products_price_10")
               : QString(),
         QStringLiteral(",novedad"), QStringLiteral(",destacado"), QStringLiteral(",brand_id"),
         QStringLiteral(") select codigo,codigo_brivon,cantidad,modelo,imagen_red,") + ahora(form) +
             QStringLiteral(",estado,iva,fabricante,peso, "),
         precios ? QStringLiteral("precio ") : QStringLiteral("0 "),
         !extra    ? QString()
         : precios ? QStringLiteral(",") + preciosColumnasGrupos(form).join(QLatin1Char(',')) + QStringLiteral(" ")
                   : QStringLiteral(",0,0,0,0,0,0,0,0,0 "),
         QStringLiteral(",novedad_web "), QStringLiteral(",destacados_web "), QStringLiteral(",if(gama<>0,gama,null) "),
         QStringLiteral(" "),
         QStringLiteral("from articulosweb where codigo not in (select products_id from products) ")});
}

// The update repoints every existing link; the insert adds a link only for a product that has
// none. Each product therefore keeps the single category that the chosen rule gives.
void categoriasDeProductos(Form& form) {
    // With ranges as categories, a product goes under gama+30000 when it has a non-zero range, and
    // under its family otherwise. Range 5 gives category 30005; a range of 0 or NULL gives
    // familia.
    if (form.cbModGamasCat.checked()) {
        ejecutarMerge(form, QStringLiteral("update products_to_categories,articulosweb set products_id=codigo, "
                                           "categories_id= if ((gama is NULL) or (gama = 0),familia,(gama+30000)) "
                                           "where articulosweb.codigo=products_to_categories.products_id "));
        ejecutarMerge(form, QStringLiteral("insert into products_to_categories (products_id,categories_id) select "
                                           "codigo, if ((gama is NULL) or (gama = 0),familia,(gama+30000)) from "
                                           "articulosweb where codigo not in (select products_id from "
                                           "products_to_categories) "));
        return;
    }
    ejecutarMerge(
        form, QStringLiteral("update products_to_categories,articulosweb set products_id=codigo, "
                             "categories_id=familia where articulosweb.codigo=products_to_categories.products_id "));
    ejecutarMerge(form, QStringLiteral("insert into products_to_categories (products_id,categories_id) select "
                                       "codigo,familia from articulosweb where codigo not in (select products_id from "
                                       "products_to_categories) "));
}

// featured (destacados) and featured2 (super offers) follow the staged flags.
void tablaDestacados(Form& form, const QString& tabla, const QString& columna) {
    // The staged flag is copied into status only where it differs, and those rows also get
    // featured_last_modified.
    const ColumnasActualizadas columnas = {{QStringLiteral("status"), columna}};
    ejecutarMerge(form, QStringLiteral("update ") + tabla + QStringLiteral(",articulosweb set ") +
                            asignaciones(tabla, columnas) + QStringLiteral(",featured_last_modified=") + ahora(form) +
                            QStringLiteral(" where articulosweb.codigo=") + tabla +
                            QStringLiteral(".products_id and ") + algunoDistinto(form.store(), tabla, columnas));
    // New entries are made only for articles whose flag is 1, and they start with status 1.
    ejecutarMerge(form, QStringLiteral("insert into ") + tabla +
                            QStringLiteral(" (products_id,featured_date_added,status) select codigo,") + ahora(form) +
                            QStringLiteral(",1 from articulosweb where codigo not in (select products_id from ") +
                            tabla + QStringLiteral(") and articulosweb.") + columna + QStringLiteral("=1"));
    // Runs after the insert, so an entry just added for a product that is missing or has
    // products_status 0 is removed in the same call.
    ejecutarMerge(form, QStringLiteral("delete from ") + tabla +
                            QStringLiteral(" where (products_id not in (select products_id from products)) or "
                                           "(products_id in (select products_id from products where "
                                           "products.products_status = 0))"));
}

// The offer's dates and price: the article's own offer, or the offer of the
// tariff interval ("Oferta de la Tarifa").
QString columnasOferta(bool ofertaArticulo) {
    // The interval's columns are renamed to the article's column names, so the filler reads the
    // same columns whichever source is chosen.
    return ofertaArticulo ? QStringLiteral("articulos.FECHA_INICIO_OFERTA_WEB, articulos.FECHA_FIN_OFERTA_WEB, "
                                           "articulos.PVP_OFERTA_WEB, ")
                          : QStringLiteral("intervalostarifasarticulos.fechainiciooferta as FECHA_INICIO_OFERTA_WEB, "
                                           "intervalostarifasarticulos.fechafinoferta as FECHA_FIN_OFERTA_WEB, "
                                           "intervalostarifasarticulos.importeoferta as PVP_OFERTA_WEB, ");
}

} // namespace

// Gives one row per article and tariff, ordered by article, default web tariff first and then
// tariff id. With stock from every warehouse, the stock is summed by a group by over all the
// selected columns.
QString ConsultaArticulosAgrupada(const Form& form) {
    const bool reducida = form.rbImgRedu.checked();
    const bool ofertaArticulo = form.rbOferta.checked();
    const bool stock = stockActivo(form);
    const bool todosAlmacenes = form.rbAlmacenes.checked();

    QString sql =
        QStringLiteral("select articulos.idarticulos, articulos.codigo, articulos.nombre, articulos.subtitulo_web, ");
    // The enlarged picture takes the reduced picture's name, so readers find it under one column
    // name.
    sql += reducida ? QStringLiteral("articulos.IMAGEN_REDUCIDA_WEB, ")
                    : QStringLiteral("articulos.IMAGEN_AMPLIADA_WEB AS IMAGEN_REDUCIDA_WEB, ");
    sql += QStringLiteral("articulos.pesounidad, articulos.texto_web, articulos.gama, articulos.partnumber, "
                          "articulos.novedad_web, articulos.familia, articulos.fabricante, articulos.iva, ");
    sql += columnasOferta(ofertaArticulo);
    sql += QStringLiteral("articulos.OFERTA_WEB, articulos.DESTACADOS_WEB, articulos.SUPEROFERTAS_WEB, "
                          "intervalostarifasarticulos.importeventa, tarifasarticulos.tarifa ");
    // The summed form needs the group by added at the end; the single-warehouse form takes the
    // value of the one joined warehouse row.
    if (stock)
        sql += todosAlmacenes
                   ? QStringLiteral(", sum(articulosalmacen.stockactual1-articulosalmacen.stockasignado1) as stock ")
                   : QStringLiteral(", (articulosalmacen.stockactual1-articulosalmacen.stockasignado1) as stock ");
    sql += QStringLiteral(" from ((articulos left join tarifasarticulos on articulos.idarticulos="
                          "tarifasarticulos.articulo ");
    sql += tarifaUnica(form);
    sql += QStringLiteral(") left join intervalostarifasarticulos on tarifasarticulos.idtarifasarticulos="
                          "intervalostarifasarticulos.tarifaarticulo) left join articulosalmacen on "
                          "(articulosalmacen.articulocaracteristica=articulos.idarticulos");
    // Without all warehouses, the join keeps only the chosen warehouse, whose id idSql takes under
    // the label "El almacén". With all warehouses, every warehouse row is joined.
    sql += todosAlmacenes ? QStringLiteral(") ")
                          : QStringLiteral(" and articulosalmacen.almacen=") +
                                idSql(form.IdAlmacen, QStringLiteral("El almacén")) + QStringLiteral(") ");
    sql += desdeActividades(form);
    // Keeps only the first quantity interval of each tariff, the one whose importeventa becomes
    // the price.
    sql += QStringLiteral("and intervalostarifasarticulos.desde=1 ");
    // With this option, only tariffs marked uso_web = 1 are staged.
    if (form.rbTarifas.checked())
        sql += QStringLiteral("and tarifasarticulos.tarifa in (select idtarifas from tarifas where (uso_web = 1)) ");
    sql += FiltroFechasArticulos(form, QStringLiteral("articulos"));
    if (stock && todosAlmacenes) {
        sql += QStringLiteral(
                   "group by articulos.idarticulos,articulos.codigo, articulos.nombre,articulos.subtitulo_web,") +
               (reducida ? QStringLiteral("articulos.IMAGEN_REDUCIDA_WEB")
                         : QStringLiteral("articulos.IMAGEN_AMPLIADA_WEB")) +
               QStringLiteral(", articulos.pesounidad, articulos.texto_web, articulos.gama, articulos.partnumber, "
                              "articulos.novedad_web, articulos.oferta_web, articulos.familia, articulos.fabricante, "
                              "articulos.iva, ") +
               (ofertaArticulo ? QStringLiteral("articulos.FECHA_INICIO_OFERTA_WEB, articulos.FECHA_FIN_OFERTA_WEB, "
                                                "articulos.PVP_OFERTA_WEB, ")
                               : QStringLiteral("intervalostarifasarticulos.fechainiciooferta, "
                                                "intervalostarifasarticulos.fechafinoferta, "
                                                "intervalostarifasarticulos.importeoferta, ")) +
               QStringLiteral(
                   "articulos.DESTACADOS_WEB, articulos.SUPEROFERTAS_WEB, intervalostarifasarticulos.importeventa, "
                   "tarifas.predet_web, tarifasarticulos.tarifa ");
    }
    // This is the same order that the filler's antes function gives when it sorts the rows itself.
    sql += QStringLiteral(" order by articulos.idarticulos, tarifas.predet_web desc, tarifasarticulos.tarifa ");
    return sql;
}

// Gives one row per article and tariff, sorted only by article. It selects tarifas.predet_web so
// that the filler can put each article's tariff rows in order.
QString ConsultaArticulos(Form& form) {
    const bool ofertaArticulo = form.rbOferta.checked();
    const bool stock = stockActivo(form);
    const bool todosAlmacenes = form.rbAlmacenes.checked();
    // A prices-and-stock run writes no names, models, pictures or texts.
    const bool textos = !form.SoloPreciosStock;

    // A prices-and-stock run selects only the id and the code of the article here; the filler
    // treats the absent name, picture and text columns as NULL.
    QString sql = QStringLiteral("select articulos.idarticulos, articulos.codigo, ");
    if (textos) {
        sql += QStringLiteral("articulos.nombre, articulos.subtitulo_web, articulos.partnumber, ");
        sql += form.rbImgRedu.checked() ? QStringLiteral("articulos.IMAGEN_REDUCIDA_WEB, ")
                                        : QStringLiteral("articulos.IMAGEN_AMPLIADA_WEB AS IMAGEN_REDUCIDA_WEB, ");
        // The text travels in the row when it is short enough, as a blob
        // (a round trip of its own) only when it is longer. The cast keeps the
        // column's own set, so that it converts nothing whatever the
        // connection's set.
        const QString set = form.erp().columnCharset(QStringLiteral("articulos"), QStringLiteral("texto_web"));
        // For a text of up to 4000 characters, TEXTO_EN_FILA holds it and texto_web is NULL; for a
        // longer text it is the other way round. For example, 3000 characters go in the row and
        // 5000 go as the blob. A NULL text leaves both columns NULL. An empty set name drops the
        // character set clause.
        sql += QStringLiteral("iif(char_length(articulos.texto_web) <= %1, cast(articulos.texto_web as varchar(%1)%2), "
                              "null) as TEXTO_EN_FILA, iif(char_length(articulos.texto_web) > %1, articulos.texto_web, "
                              "null) as texto_web, ")
                   .arg(kTextoEnFila)
                   .arg(set.isEmpty() ? QString() : QStringLiteral(" character set ") + set);
    }
    // These columns are selected in both kinds of run; the weight, family, manufacturer, tax class
    // and flags are read for every article.
    sql += QStringLiteral("articulos.pesounidad, articulos.gama, articulos.novedad_web, articulos.familia, "
                          "articulos.fabricante, articulos.iva, ");
    sql += columnasOferta(ofertaArticulo);
    sql += QStringLiteral("articulos.OFERTA_WEB, articulos.DESTACADOS_WEB, articulos.SUPEROFERTAS_WEB, "
                          "intervalostarifasarticulos.importeventa, tarifasarticulos.tarifa, tarifas.predet_web ");
    // Stock of every warehouse summed by a subquery instead of grouping the
    // joined rows (and with them every text) on the server.
    if (stock)
        sql += todosAlmacenes
                   ? QStringLiteral(", (select sum(articulosalmacen.stockactual1-articulosalmacen.stockasignado1) "
                                    "from articulosalmacen where articulosalmacen.articulocaracteristica="
                                    "articulos.idarticulos) as stock ")
                   : QStringLiteral(", (articulosalmacen.stockactual1-articulosalmacen.stockasignado1) as stock ");
    // With "Según Fechas" the changed articles lead; the date condition below still decides every row.
    sql += QStringLiteral(" from ((") + articulosSegunFechas(form) +
           QStringLiteral(" left join tarifasarticulos on articulos.idarticulos=tarifasarticulos.articulo ");
    sql += tarifaUnica(form);
    sql += QStringLiteral(") left join intervalostarifasarticulos on tarifasarticulos.idtarifasarticulos="
                          "intervalostarifasarticulos.tarifaarticulo) ");
    // Without stock the warehouses only repeat the rows.
    if (stock && !todosAlmacenes)
        sql += QStringLiteral("left join articulosalmacen on (articulosalmacen.articulocaracteristica="
                              "articulos.idarticulos and articulosalmacen.almacen=") +
               idSql(form.IdAlmacen, QStringLiteral("El almacén")) + QStringLiteral(") ");
    sql += desdeActividades(form);
    // As in the grouped select, only the first quantity interval of each tariff is kept.
    sql += QStringLiteral("and intervalostarifasarticulos.desde=1 ");
    if (form.rbTarifas.checked())
        sql += QStringLiteral("and tarifasarticulos.tarifa in (select idtarifas from tarifas where (uso_web = 1)) ");
    sql += FiltroFechasArticulos(form, QStringLiteral("articulos"));
    // The article's key order comes from its primary key without a sort; the
    // filler puts each article's few tariff rows in order itself.
    sql += QStringLiteral(" order by articulos.idarticulos ");
    return sql;
}

// Counts the articles in range once. A missing result row counts as 0, and the query is closed
// before the count is returned.
int totalArticulos(Form& form) {
    ErpQuery cuenta = form.erp().query(QStringLiteral("select count(*) from articulos") + articulosEnRango(form));
    cuenta.open();
    const int total = cuenta.next() ? cuenta.value(0).toInt() : 0;
    cuenta.close();
    return total;
}

// The staging table that CargarArticulosWeb fills.
void CrearArticulosWeb(Form& form) { crearStaging(form, kArticulosWeb); }

// The name is selected only for the failure message of CargarArticulosExistentesWeb.
QString ConsultaArticulosExistentes(const Form& form) {
    // Every article in range once, whatever its tariffs: joining the tariffs
    // (left joins, no condition on them) only repeated the rows for a
    // "distinct" to sort away.
    return QStringLiteral("select articulos.idarticulos, articulos.nombre from articulos") + articulosEnRango(form);
}

void CrearArticulosExistentesWeb(Form& form) { crearStaging(form, kArticulosExistentesWeb); }

// Stages just the ERP ids. ActualizarProducts sets products_status to 0 for every product whose id
// is not in this table.
StagingLoad CargarArticulosExistentesWeb() {
    StagingLoad carga;
    carga.insert = QStringLiteral("insert into articulosexistentesweb (codigo) values (:codigo)");
    // Each row binds the article's idarticulos as codigo.
    carga.bind = [](const ErpQuery& row, StagingRow& insert, int) {
        insert.bind(QStringLiteral("codigo"), valorErp(row, QStringLiteral("idarticulos")));
    };
    // A failed row is reported by the article's name, read from that same row.
    carga.fallo = [](const ErpQuery& row) -> QString {
        return QStringLiteral("El artículo ") + row.text(QStringLiteral("nombre")) + QStringLiteral(" ha fallado");
    };
    carga.prefijoProgreso = QStringLiteral("T. Artículo ");
    // One row per article in range: the articles themselves, without the tariffs.
    carga.total = [](Form& form) { return totalArticulos(form); };
    return carga;
}

// Must run after the article staging and, on a full run, after the existing-articles staging: the
// deactivation below switches off every product that is absent from articulosexistentesweb.
void ActualizarProducts(TransferContext& ctx) {
    Form& form = ctx.form;
    TransferCounters& c = ctx.counters;
    const bool completo = !form.SoloPreciosStock;
    // All three counters are reset, so a prices-and-stock run reports 0 new and 0 deactivated
    // articles.
    c.ArticulosDesactivados = c.ArticulosNuevos = c.ArticulosActualizados = 0;

    // The products update runs before the insert, so the insert's "not in products" leaves
    // existing products to the update.
    c.ArticulosActualizados = ejecutarMerge(form, actualizacionProductos(form));
    actualizarPreciosGrupos(ctx);
    // actualizarPreciosGrupos runs before this insert and insertarPreciosGrupos after it, so on a
    // full run the new products are already in products when insertarPreciosGrupos runs.
    if (completo) c.ArticulosNuevos = ejecutarMerge(form, insercionProductos(form));
    insertarPreciosGrupos(ctx);
    actualizarGruposClientes(ctx);

    if (completo) {
        // This is the value that ejecutarMerge returns for the statement, and it becomes the count
        // of deactivated articles.
        c.ArticulosDesactivados = ejecutarMerge(
            form, QStringLiteral("update products set products_status=0 where products.products_id not in (select "
                                 "articulosexistentesweb.codigo from articulosexistentesweb)"));
        const QString idioma = idiomaSql(form);
        // Names and texts are written only for the shop language: first the rows that exist, then
        // an insert for the products still missing a row in that language.
        ejecutarMerge(form, QStringLiteral("update products_description,articulosweb set language_id=lenguaje,"
                                           "products_name=nombre, products_description=descripcion where "
                                           "articulosweb.codigo=products_description.products_id and "
                                           "products_description.language_id=") +
                                idioma);
        ejecutarMerge(form, QStringLiteral("insert into products_description (products_id,language_id,products_name,"
                                           "products_description, products_url) select codigo,lenguaje,nombre,"
                                           "descripcion,url from articulosweb where codigo not in (select products_id "
                                           "from products_description where products_description.language_id=") +
                                idioma + QStringLiteral(")"));
        categoriasDeProductos(form);
    }

    // The update of specials sets these columns only where they differ, and stamps
    // specials_last_modified on the rows it writes.
    const ColumnasActualizadas oferta = {
        {QStringLiteral("specials_new_products_price"), QStringLiteral("precio_oferta")},
        {QStringLiteral("expires_date"), QStringLiteral("fecha_fin")},
        {QStringLiteral("novedad_web"), QStringLiteral("articulosweb.novedad_web")},
        {QStringLiteral("destacados_web"), QStringLiteral("articulosweb.destacados_web")},
        {QStringLiteral("superofertas_web"), QStringLiteral("articulosweb.superofertas_web")},
        {QStringLiteral("oferta_web"), QStringLiteral("articulosweb.oferta_web")},
        {QStringLiteral("status"), QStringLiteral("estadoweb")}};
    ejecutarMerge(form, QStringLiteral("update specials,articulosweb set ") +
                            asignaciones(QStringLiteral("specials"), oferta) +
                            QStringLiteral(", specials_last_modified=") + ahora(form) +
                            QStringLiteral(" where articulosweb.codigo=specials.products_id and ") +
                            algunoDistinto(form.store(), QStringLiteral("specials"), oferta));
    // A prices-and-stock run ends after the group offers, without new specials or featured tables.
    if (!completo) {
        ofertasGrupos(ctx, false);
        return;
    }
    // New specials take fecha_inicio as their date added; only codes without a row in specials are
    // inserted.
    ejecutarMerge(form,
                  QStringLiteral("insert into specials (products_id,specials_new_products_price,"
                                 "specials_date_added,expires_date,status,novedad_web,destacados_web,"
                                 "superofertas_web,oferta_web) select codigo,precio_oferta,fecha_inicio,fecha_fin,"
                                 "estadoweb,novedad_web,destacados_web,superofertas_web,oferta_web from "
                                 "articulosweb where codigo not in (select products_id from specials) "));
    ofertasGrupos(ctx, true);
    // Runs after the deactivation, so tablaDestacados also removes the entries of products that
    // were switched off in this run.
    if (form.cbModSuperOfertas.checked())
        tablaDestacados(form, QStringLiteral("featured2"), QStringLiteral("superofertas_web"));
    if (form.cbModDestacados.checked())
        tablaDestacados(form, QStringLiteral("featured"), QStringLiteral("destacados_web"));
}

void etapaArticulos(TransferContext& ctx) {
    Form& form = ctx.form;
    // The stage is started with the value 3, and ctx.avanzar marks it done at the end.
    ctx.iniciarEtapa(QStringLiteral("Artículos / Precios / Stock"), std::nullopt, 3);
    // The rejected tax classes are passed to the filler, which uses them to reject the articles
    // whose tax class did not reach the shop.
    ejecutarStaging(form, {ConsultaArticulos, CrearArticulosWeb, CargarArticulosWeb(form, &ctx.ivasRechazados)});
    // The list of existing articles only serves to switch off the products
    // that left the selection, which a prices-and-stock run does not do.
    if (!form.SoloPreciosStock)
        ejecutarStaging(form,
                        {ConsultaArticulosExistentes, CrearArticulosExistentesWeb, CargarArticulosExistentesWeb()});
    // Tariffs are staged on every run, before the merge that reads them.
    ejecutarStaging(form, {ConsultaTarifas, CrearTarifasWeb, CargarTarifasWeb()});
    if (usaTarifasAsignadas(form))
        ejecutarStaging(form, {ConsultaTarifasAsignadas, CrearTarifasAsignadasWeb, CargarTarifasAsignadasWeb()});
    ActualizarProducts(ctx);
    // Drops the staging tables once the merge is done, kIvaWeb among them.
    borrarStaging(form, {&kArticulosWeb, &kTarifasAsignadasWeb, &kTarifasWeb, &kArticulosExistentesWeb, &kIvaWeb});
    ctx.avanzar();
}

} // namespace brivon
