/*
 * Builds the ERP selects, staging tables and shop merges of the two link stages. Each stage stages
 * first the ERP's current links (no date filter), then the links changed since the date filter,
 * into two staging tables of two ids each, built by the same cargaEnlace. The merge reads both
 * tables: the changed one feeds the update and the insert, the current one decides the delete.
 * Only after the merge are both staging tables dropped. The merge counters go into ctx.counters.
 */
#include "catalogue/LinkStages.h"

#include "form/Form.h"
#include "staging/ErpFilters.h"
#include "staging/ParamConversions.h"
#include "staging/TransferContext.h"
#include "clients/erp/ErpQuery.h"

namespace brivon {

namespace {

// The select of the article-property links up to its date condition.
QString seleccionArticulosPropiedades(const Form& form) {
    // The left join brings in the articles table so articulosEnRango can filter on its columns;
    // the date condition and order are added by the two callers.
    return QStringLiteral(
               "select articulospropiedades.id_articulospropiedades_arpr as propiedad, "
               "articulospropiedades.id_articulos_arpr as articulo from articulospropiedades left join articulos on "
               "articulospropiedades.id_articulos_arpr = articulos.idarticulos") +
           articulosEnRango(form);
}

// Both articles of a link in range; either one still sold and, when only
// those go, published.
QString seleccionRelacionados(const Form& form) {
    // Each article of the link is joined to its own family and activity (aliases 1 and 2), so both
    // activities can be tested separately.
    QString sql = QStringLiteral(
        "select articulosrelacionados.id_articulos_arre as articulo,   "
        "articulosrelacionados.id_articulosrelacionados_arre as relacion from articulosrelacionados left join "
        "articulos art1   on articulosrelacionados.id_articulos_arre = art1.idarticulos left join articulos art2   on "
        "articulosrelacionados.id_articulosrelacionados_arre = art2.idarticulos   left join familiasarticulos fa1     "
        "on fa1.idfamiliasarticulos = art1.familia   left join familiasarticulos fa2     on fa2.idfamiliasarticulos = "
        "art2.familia   left join actividadesarticulos aa1     on aa1.idactividadesarticulos = fa1.actividad   left "
        "join actividadesarticulos aa2     on aa2.idactividadesarticulos = fa2.actividad where ");
    // Both activities must be in range; being still sold is enough for either one.
    sql += actividadEnRango(form, QStringLiteral("aa1.codigo")) + QStringLiteral(" and ") +
           actividadEnRango(form, QStringLiteral("aa2.codigo")) + QStringLiteral(" and ") +
           QStringLiteral(" ((art1.DESCATALOGADO = 0) or (art2.DESCATALOGADO = 0)) ");
    // With soloPublicarWeb, at least one of the two must also be marked for the web.
    if (soloPublicarWeb(form))
        sql += QStringLiteral("and ((art1.publicar_articulo_web = 1) or (art2.publicar_articulo_web = 1)) ");
    return sql;
}

// A link row: two ids, both required. The link loads report no single rows
// of their own; a row that cannot be staged still gets its log line.
StagingLoad cargaEnlace(const QString& tabla, const QString& primera, const QString& destinoPrimera,
                        const QString& destinoArticulo, const QString& texto) {
    StagingLoad carga;
    // Both placeholders fill every occurrence: for "articulospropiedadesweb" and "propiedad" this
    // gives "insert into articulospropiedadesweb (propiedad,articulo) values
    // (:propiedad,:articulo)".
    carga.insert = QStringLiteral("insert into %1 (%2,articulo) values (:%2,:articulo)").arg(tabla, primera);
    // The ERP column and the staging column share the name, so one name serves both; the row index
    // is not used.
    carga.bind = [primera](const ErpQuery& row, StagingRow& insert, int) {
        insert.bind(primera, valorErp(row, primera));
        insert.bind(QStringLiteral("articulo"), valorErp(row, QStringLiteral("articulo")));
    };
    // With texto "La propiedad %1 del artículo %2", property 7 of article 12 gives "La propiedad 7
    // del artículo 12 ha fallado".
    carga.fallo = [primera, texto](const ErpQuery& row) -> QString {
        return texto.arg(row.text(primera), row.text(QStringLiteral("articulo"))) + QStringLiteral(" ha fallado");
    };
    // Both ids are marked as keys and paired with the shop columns they land in.
    carga.destinos = {
        {primera, destinoPrimera, QueEs::Clave},
        {QStringLiteral("articulo"), destinoArticulo, QueEs::Clave},
    };
    return carga;
}

} // namespace

// No date filter: every current link of the articles in range, which the delete step needs.
QString ConsultaArticulosPropiedadesExistentes(const Form& form) {
    return seleccionArticulosPropiedades(form) + QStringLiteral(" order by articulos.idarticulos ");
}

// The date filter comes after the range condition, hence "and".
QString ConsultaArticulosPropiedades(const Form& form) {
    return seleccionArticulosPropiedades(form) +
           FiltroFechas(form, QStringLiteral("articulospropiedades"), QStringLiteral("and")) +
           QStringLiteral(" order by articulos.idarticulos ");
}

void CrearArticulosPropiedadesExistentesWeb(Form& form) { crearStaging(form, kArticulosPropiedadesExistentesWeb); }
void CrearArticulosPropiedadesWeb(Form& form) { crearStaging(form, kArticulosPropiedadesWeb); }

// The same property/article shape as the changed-links table, loaded into the "existing" table.
StagingLoad CargarArticulosPropiedadesExistentesWeb() {
    return cargaEnlace(QStringLiteral("ArticulosPropiedadesexistentesweb"), QStringLiteral("propiedad"),
                       QStringLiteral("products_to_properties.properties_id"),
                       QStringLiteral("products_to_properties.products_id"),
                       QStringLiteral("La propiedad %1 del artículo %2"));
}

StagingLoad CargarArticulosPropiedadesWeb() {
    return cargaEnlace(QStringLiteral("articulospropiedadesweb"), QStringLiteral("propiedad"),
                       QStringLiteral("products_to_properties.properties_id"),
                       QStringLiteral("products_to_properties.products_id"),
                       QStringLiteral("La propiedad %1 del artículo %2"));
}

// Each of the three statements' results goes to its own counter.
void ActualizarProductsToProperties(TransferContext& ctx) {
    Form& form = ctx.form;
    // A shop row matches a staged row when both ids are equal.
    ctx.counters.ArtPropiedadesActualizadas = ejecutarMerge(
        form, QStringLiteral("update products_to_properties,articulospropiedadesweb set products_id=articulo, "
                             "properties_id=propiedad where products_to_properties.products_id="
                             "articulospropiedadesweb.articulo and products_to_properties.properties_id="
                             "articulospropiedadesweb.propiedad"));
    // "distinct": a link the ERP holds twice is one link (the pair is the shop's key).
    ctx.counters.ArtPropiedadesNuevas = ejecutarMerge(
        form, QStringLiteral("insert into products_to_properties (properties_id,products_id)select distinct propiedad, "
                             "articulo from articulospropiedadesweb where propiedad not in (select properties_id from "
                             "products_to_properties where articulo = products_id) "));
    // Any shop link whose property is not staged as current for that product is deleted. A product
    // with no row in the existing table therefore keeps no links.
    ctx.counters.ArtPropiedadesBorradas = ejecutarMerge(
        form, QStringLiteral("delete from products_to_properties where properties_id not in (select propiedad from "
                             "ArticulosPropiedadesexistentesweb where articulo=products_id) "));
}

// The current links must be staged before the changed ones are merged, because the delete inside
// ActualizarProductsToProperties reads them.
void etapaArticulosPropiedades(TransferContext& ctx) {
    Form& form = ctx.form;
    ctx.iniciarEtapa(QStringLiteral("Artículos Propiedades"), 1, 6);
    ejecutarStaging(form, {ConsultaArticulosPropiedadesExistentes, CrearArticulosPropiedadesExistentesWeb,
                           CargarArticulosPropiedadesExistentesWeb()});
    ejecutarStaging(form,
                    {ConsultaArticulosPropiedades, CrearArticulosPropiedadesWeb, CargarArticulosPropiedadesWeb()});
    ActualizarProductsToProperties(ctx);
    // Dropped only after the merge, which reads both tables.
    borrarStaging(form, {&kArticulosPropiedadesWeb, &kArticulosPropiedadesExistentesWeb});
    ctx.avanzar();
}

// Without the date filter, as the delete of related products needs every current pair.
QString ConsultaRelacionadosExistentes(const Form& form) { return seleccionRelacionados(form); }

// Only pairs changed since the date filter, for the update and insert.
QString ConsultaRelacionados(const Form& form) {
    return seleccionRelacionados(form) +
           FiltroFechas(form, QStringLiteral("articulosrelacionados"), QStringLiteral("and"));
}

void CrearArticulosRelacionadosExistentesWeb(Form& form) { crearStaging(form, kArticulosRelacionadosExistentesWeb); }
void CrearArticulosRelacionadosWeb(Form& form) { crearStaging(form, kArticulosRelacionadosWeb); }

// The related article (relacion) maps to the shop's slave id and the article to the master id.
StagingLoad CargarArticulosRelacionadosExistentesWeb() {
    return cargaEnlace(QStringLiteral("articulosrelacionadosexistentesweb"), QStringLiteral("relacion"),
                       QStringLiteral("products_related_products.pop_products_id_slave"),
                       QStringLiteral("products_related_products.pop_products_id_master"),
                       QStringLiteral("El artículo relacionado %1 del artículo %2"));
}

StagingLoad CargarArticulosRelacionadosWeb() {
    return cargaEnlace(QStringLiteral("articulosrelacionadosweb"), QStringLiteral("relacion"),
                       QStringLiteral("products_related_products.pop_products_id_slave"),
                       QStringLiteral("products_related_products.pop_products_id_master"),
                       QStringLiteral("El artículo relacionado %1 del artículo %2"));
}

// The same three-step merge as properties, keyed on the master/slave pair.
void ActualizarProductsRelated(TransferContext& ctx) {
    Form& form = ctx.form;
    ctx.counters.RelacionadosActualizados = ejecutarMerge(
        form, QStringLiteral("update products_related_products,articulosrelacionadosweb set "
                             "pop_products_id_master=articulo, pop_products_id_slave=relacion where "
                             "articulosrelacionadosweb.articulo=products_related_products.pop_products_id_master and "
                             "articulosrelacionadosweb.relacion=products_related_products.pop_products_id_slave"));
    // "distinct": a pair the ERP holds twice becomes one shop row, not two.
    ctx.counters.RelacionadosNuevos = ejecutarMerge(
        form, QStringLiteral("insert into products_related_products (pop_products_id_master,pop_products_id_slave) "
                             "select distinct articulo,relacion from articulosrelacionadosweb where relacion not in "
                             "(select pop_products_id_slave from products_related_products where articulo = "
                             "pop_products_id_master) "));
    // A slave not staged as current for its master is deleted, so a pair removed in the ERP leaves
    // the shop.
    ctx.counters.RelacionadosBorrados = ejecutarMerge(
        form,
        QStringLiteral("delete from products_related_products where pop_products_id_slave not in (select "
                       "relacion from articulosrelacionadosexistentesweb where articulo=pop_products_id_master) "));
}

// Same order as the properties stage: current pairs, changed pairs, merge, then drop both tables.
void etapaRelacionados(TransferContext& ctx) {
    Form& form = ctx.form;
    ctx.iniciarEtapa(QStringLiteral("Artículos Relacionados"), 1, 7);
    ejecutarStaging(form, {ConsultaRelacionadosExistentes, CrearArticulosRelacionadosExistentesWeb,
                           CargarArticulosRelacionadosExistentesWeb()});
    ejecutarStaging(form, {ConsultaRelacionados, CrearArticulosRelacionadosWeb, CargarArticulosRelacionadosWeb()});
    ActualizarProductsRelated(ctx);
    borrarStaging(form, {&kArticulosRelacionadosWeb, &kArticulosRelacionadosExistentesWeb});
    ctx.avanzar();
}

} // namespace brivon
