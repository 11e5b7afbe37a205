/*
 * Uploads the ERP's web tariffs and the per-tariff article prices into the shop's customer groups
 * and group prices. The tariffs are staged in tarifasweb with a position (orden) taken from their
 * select order. With cbModMulTar2, the article prices per tariff are also staged in
 * tarifasasginadasweb. The merges join the two on tariff id and use each position as a
 * customers_group_id. The group-price and offer merges also read articulosweb, so they need that
 * table filled and not yet dropped.
 */
#include "catalogue/TariffsStage.h"

#include "form/Form.h"
#include "staging/ChangedRows.h"
#include "staging/ErpFilters.h"
#include "staging/ParamConversions.h"
#include "catalogue/ProductChoices.h"
#include "staging/TransferContext.h"
#include "clients/erp/ErpDb.h"
#include "clients/erp/ErpQuery.h"
#include "clients/store/StoreDb.h"
#include "clients/store/StoreStatement.h"

#include <QHash>

namespace brivon {

namespace {

// Group prices, the assigned-tariff merges and the group offers all depend on this one checkbox.
bool sppc(const Form& form) { return form.cbModMulTar2.checked(); }

} // namespace

// The select order fixes each tariff's position: the default web tariff comes first and the rest
// follow by code.
QString ConsultaTarifas(const Form&) {
    return QStringLiteral("select tarifas.idtarifas, tarifas.nombre from tarifas where tarifas.uso_web = 1 "
                          " order by tarifas.predet_web desc, tarifas.codigo ");
}

void CrearTarifasWeb(Form& form) { crearStaging(form, kTarifasWeb); }

StagingLoad CargarTarifasWeb() {
    StagingLoad carga;
    carga.insert = QStringLiteral("insert into tarifasweb (codigo,nombre,orden) values (:codigo,:nombre,:orden)");
    carga.bind = [](const ErpQuery& row, StagingRow& insert, int recordNumber) {
        insert.bind(QStringLiteral("codigo"), valorErp(row, QStringLiteral("idtarifas")));
        insert.bind(QStringLiteral("nombre"), valorErp(row, QStringLiteral("nombre")));
        // Example: web tariffs returned as ids 7, 3, 9 get orden 0, 1, 2. The merges use orden as
        // customers_group_id, so a change in the ERP's order moves a tariff to another group.
        insert.bind(QStringLiteral("orden"), recordNumber - 1); // the default web tariff is group 0
    };
    carga.fallo = [](const ErpQuery& row) -> QString {
        return QStringLiteral("La tarifa ") + row.text(QStringLiteral("nombre")) + QStringLiteral(" ha fallado");
    };
    carga.registro = [](const ErpQuery& row) -> QString {
        return QStringLiteral("La tarifa ") + row.text(QStringLiteral("idtarifas")) + QStringLiteral(" \"") +
               row.text(QStringLiteral("nombre")) + QStringLiteral("\"");
    };
    // The tariff's id and its position name the shop's groups and are joined on.
    carga.destinos = {
        {QStringLiteral("codigo"), QStringLiteral("customers_groups.tarifa_brivon_id"), QueEs::Clave},
        {QStringLiteral("orden"), QStringLiteral("customers_groups.customers_group_id"), QueEs::Clave},
        {QStringLiteral("orden"), QStringLiteral("products_groups.customers_group_id"), QueEs::Clave},
        {QStringLiteral("nombre"), QStringLiteral("customers_groups.customers_groups_name")},
        {QStringLiteral("nombre"), QStringLiteral("customers_groups.customers_group_name")},
    };
    return carga;
}

bool usaTarifasAsignadas(const Form& form) { return sppc(form); }

// Returns one row per article and tariff, with the price of the interval that starts at quantity
// 1. Because desde=1 sits in the where clause, an article whose left joins found no interval has a
// null desde and is not returned.
QString ConsultaTarifasAsignadas(const Form& form) {
    QString sql = QStringLiteral(
        "select articulos.idarticulos, articulos.codigo, articulos.nombre, intervalostarifasarticulos.importeventa, "
        "tarifasarticulos.tarifa  from ((articulos left join tarifasarticulos on articulos.idarticulos="
        "tarifasarticulos.articulo ");
    sql += tarifaUnica(form);
    sql += QStringLiteral(") left join intervalostarifasarticulos on tarifasarticulos.idtarifasarticulos="
                          "intervalostarifasarticulos.tarifaarticulo)");
    sql += articulosEnRango(form) + QStringLiteral("and intervalostarifasarticulos.desde=1 ");
    // With rbTarifas, only tariffs flagged for the web are kept, so each row's tariff also appears
    // in tarifasweb.
    if (form.rbTarifas.checked())
        sql += QStringLiteral("and tarifasarticulos.tarifa in (select idtarifas from tarifas where uso_web = 1) ");
    sql += FiltroFechas(form, QStringLiteral("tarifasarticulos"), QStringLiteral("and"));
    // Sorting by article and then tariff keeps one article's rows together, but each row is still
    // staged on its own because no mismoRegistro is set.
    sql += QStringLiteral(" order by articulos.idarticulos, tarifasarticulos.tarifa ");
    return sql;
}

void CrearTarifasAsignadasWeb(Form& form) { crearStaging(form, kTarifasAsignadasWeb); }

StagingLoad CargarTarifasAsignadasWeb() {
    StagingLoad carga;
    carga.insert = QStringLiteral("insert into tarifasasginadasweb (codigo,tarifa,precio,paquete,minimo) values "
                                  "(:codigo,:tarifa,:precio,:paquete,:minimo)");
    carga.bind = [](const ErpQuery& row, StagingRow& insert, int) {
        insert.bind(QStringLiteral("codigo"), valorErp(row, QStringLiteral("idarticulos")));
        insert.bind(QStringLiteral("tarifa"), valorErp(row, QStringLiteral("tarifa")));
        insert.bind(QStringLiteral("precio"), valorErp(row, QStringLiteral("importeventa")));
        // Packs and minimum order are not read from the ERP; both are always staged as 1.
        insert.bind(QStringLiteral("paquete"), constante(1));
        insert.bind(QStringLiteral("minimo"), constante(1));
    };
    carga.fallo = [](const ErpQuery& row) -> QString {
        return QStringLiteral("El artículo ") + row.text(QStringLiteral("idarticulos")) + QStringLiteral(" ha fallado");
    };
    carga.registro = [](const ErpQuery& row) -> QString {
        return QStringLiteral("El artículo ") + row.text(QStringLiteral("codigo")) + QStringLiteral(" \"") +
               row.text(QStringLiteral("nombre")) + QStringLiteral("\", tarifa ") + row.text(QStringLiteral("tarifa"));
    };
    carga.destinos = {
        {QStringLiteral("codigo"), QStringLiteral("products_groups.products_id"), QueEs::Clave},
        {QStringLiteral("tarifa"), QString(), QueEs::Enlace},
        {QStringLiteral("precio"), QStringLiteral("products_groups.customers_group_price")},
        {QStringLiteral("paquete"), QStringLiteral("products_groups.products_qty_blocks")},
        {QStringLiteral("minimo"), QStringLiteral("products_groups.products_min_order_qty")},
    };
    // Its total is the runner's count of the select, without the sort.
    carga.prefijoProgreso = QStringLiteral("Tarifa Asig. ");
    return carga;
}

// Builds nine SQL expressions for price columns 2 to 10, each taking from a staged article the
// price of the tariff at position columna-1. Example: if tarifasweb holds orden 1 with codigo 12,
// column 2 becomes "case 12 when tarifa then precio when tarifa2 then precio2 … when tarifa10 then
// precio10 end". That is null when none of the article's tariffs is 12, and a position with no
// tariff gives a plain null.
QStringList preciosColumnasGrupos(Form& form) {
    QHash<int, qint64> tarifaDeOrden;
    const StoreResult tarifas = form.store().query(QStringLiteral("select orden, codigo from tarifasweb"));
    for (int r = 0; r < tarifas.rowCount(); ++r)
        tarifaDeOrden.insert(tarifas.value(r, 0).toInt(), tarifas.value(r, 1).toLongLong());
    QStringList valores;
    for (int columna = 2; columna <= 10; ++columna) {
        const auto tarifa = tarifaDeOrden.constFind(columna - 1);
        if (tarifa == tarifaDeOrden.constEnd()) {
            valores << QStringLiteral("null");
            continue;
        }
        // The slot of the staged article that holds this tariff, if any.
        QString caso = QStringLiteral("case %1 when tarifa then precio").arg(tarifa.value());
        for (int k = 2; k <= 10; ++k) caso += QStringLiteral(" when tarifa%1 then precio%1").arg(k);
        valores << caso + QStringLiteral(" end");
    }
    return valores;
}

// A staged price reaches the existing row whose customers_group_id equals its tariff's position in
// tarifasweb; packs and minimum order are overwritten with the staged 1s.
void actualizarPreciosGrupos(TransferContext& ctx) {
    if (!sppc(ctx.form)) return;
    ejecutarMerge(ctx.form, QStringLiteral("update products_groups,tarifasasginadasweb,tarifasweb set "
                                           "customers_group_price = precio,"
                                           "products_qty_blocks = paquete,"
                                           "products_min_order_qty = minimo "
                                           "where tarifasasginadasweb.codigo = products_id "
                                           "and tarifasweb.orden = customers_group_id "
                                           "and tarifasweb.codigo = tarifasasginadasweb.tarifa "));
}

// Adds a row when the article has no group rows or the tariff's position has none, each tested
// with its own not in. A staged row is skipped when its article, tariff and price all appear
// somewhere in articulosweb, each column checked separately.
void insertarPreciosGrupos(TransferContext& ctx) {
    if (!sppc(ctx.form)) return;
    ejecutarMerge(ctx.form,
                  QStringLiteral("insert into products_groups (customers_group_id, customers_group_price,"
                                 "products_qty_blocks, products_min_order_qty, products_id)"
                                 "select orden, precio, paquete, minimo, tarifasasginadasweb.codigo from "
                                 "tarifasasginadasweb "
                                 "left join tarifasweb on tarifasweb.codigo = tarifasasginadasweb.tarifa "
                                 "where (tarifasasginadasweb.codigo not in (select products_id from products_groups) "
                                 "or orden not in (select customers_group_id from products_groups)) "
                                 "and (tarifasasginadasweb.codigo not in (select codigo from articulosweb) or "
                                 "tarifa not in (select tarifa from articulosweb) or "
                                 "precio not in (select precio from articulosweb)) "));
}

void actualizarGruposClientes(TransferContext& ctx) {
    Form& form = ctx.form;
    // Nothing changes unless rbTarifas is checked; each of the two checkboxes selects a group
    // layout, and both may run in one call.
    if (!form.rbTarifas.checked()) return;
    if (form.cbModMulTar1.checked()) {
        // A web tariff's group is found by its tariff, so the shop's own groups
        // (no tariff) keep their names; it reads the column of its tariff's
        // position (customers_groups_price 1 is products_price, n is
        // products_price_n). A group whose tariff left the web pays the base price.
        ejecutarMerge(form, QStringLiteral("update customers_groups,tarifasweb  set customers_groups_name = nombre, "
                                           "customers_groups_price = orden + 1 where tarifa_brivon_id = codigo"));
        ejecutarMerge(form,
                      QStringLiteral("insert into customers_groups (customers_groups_name,customers_groups_price,"
                                     "tarifa_brivon_id) select nombre,orden + 1,codigo from tarifasweb where codigo "
                                     "not in (select tarifa_brivon_id from customers_groups)"));
        ejecutarMerge(form,
                      QStringLiteral("update customers_groups left join tarifasweb on tarifa_brivon_id = codigo "
                                     "set customers_groups_price = 1 where tarifa_brivon_id <> 0 and codigo is null"));
    }
    if (form.cbModMulTar2.checked()) {
        // In this layout, a group's id is its tariff's position. Names and tariff ids follow the
        // position, missing positions are added, and groups whose tariff id is not a staged
        // tariff's are deleted.
        ejecutarMerge(form, QStringLiteral("update customers_groups,tarifasweb set customers_group_name = nombre, "
                                           "tarifa_brivon_id = codigo where orden = customers_group_id"));
        ejecutarMerge(form, QStringLiteral("insert into customers_groups (customers_group_name,customers_group_id,"
                                           "tarifa_brivon_id) select nombre,orden,codigo from tarifasweb where orden "
                                           "not in (select customers_group_id from customers_groups)"));
        // This delete runs after the update and insert, and the two clean-ups run after it,
        // because each statement reads the groups the step before left behind. Customers of a
        // removed group fall back to group 0.
        ejecutarMerge(form, QStringLiteral("delete from customers_groups where tarifa_brivon_id not in (select codigo "
                                           "from tarifasweb)"));
        ejecutarMerge(form, QStringLiteral("delete from products_groups where customers_group_id not in (select "
                                           "customers_group_id from customers_groups)"));
        ejecutarMerge(form, QStringLiteral("update customers set customers_group_id = 0 where customers_group_id not "
                                           "in (select customers_group_id from customers_groups)"));
    }
}

// Does nothing without cbModMulTar2, or when the shop's specials table has no customers_group_id
// column, which the show columns query checks at run time.
void ofertasGrupos(TransferContext& ctx, bool insertar) {
    Form& form = ctx.form;
    if (!sppc(form)) return;
    if (form.store().query(QStringLiteral("show columns from specials like 'customers_group_id'")).rowCount() == 0)
        return;
    // With insertar, each articulosweb article that is already a shop product gets, for every
    // group other than 0 that lacks one, a specials row priced -1 with status 0. The row carries
    // the article's dates and web flags, and the update below then sets its price.
    if (insertar)
        ejecutarMerge(
            form,
            QStringLiteral(
                "insert into specials (products_id,specials_new_products_price,specials_date_added,expires_date,status,"
                "novedad_web,destacados_web,superofertas_web,oferta_web,customers_group_id) select a.codigo,-1,"
                "a.fecha_inicio,a.fecha_fin,0,a.novedad_web,a.destacados_web,a.superofertas_web,a.oferta_web,"
                "g.customers_group_id from articulosweb a join customers_groups g on g.customers_group_id<>0 "
                "left join specials s on s.products_id=a.codigo and s.customers_group_id=g.customers_group_id "
                "where s.products_id is null and a.codigo in (select products_id from products)"));
    // When offers follow tariffs, a group gets the offer only if its tariff is the article's
    // tariff; otherwise any group qualifies. Group 0 always passes the price test. Other groups
    // pass only when the offer is below their group price, or below products_price when there is
    // no group row. Example: an offer of 8 against a group price of 10 sets 8 and estadoweb, while
    // against 7 it sets -1 and status 0.
    const bool deLaTarifa = form.rbOfertas.checked() && form.rbTarifas.checked();
    const QString alcanza =
        (deLaTarifa ? QStringLiteral("g.tarifa_brivon_id=a.tarifa") : QStringLiteral("1")) +
        QStringLiteral(" and (g.customers_group_id=0 or a.precio_oferta<coalesce(pg.customers_group_price,"
                       "p.products_price))");
    const ColumnasActualizadas oferta = {
        {QStringLiteral("specials_new_products_price"), QStringLiteral("if(%1,a.precio_oferta,-1)").arg(alcanza)},
        {QStringLiteral("status"), QStringLiteral("if(%1,a.estadoweb,0)").arg(alcanza)},
        {QStringLiteral("expires_date"), QStringLiteral("a.fecha_fin")}};
    // The where clause is built by algunoDistinto over the same three columns; outside the tariff
    // mode, group 0's specials are left out of this update.
    ejecutarMerge(
        form,
        QStringLiteral(
            "update specials join articulosweb a on a.codigo=specials.products_id join customers_groups g on "
            "g.customers_group_id=specials.customers_group_id join products p on p.products_id=a.codigo left join "
            "products_groups pg on pg.products_id=a.codigo and pg.customers_group_id=g.customers_group_id set ") +
            asignaciones(QStringLiteral("specials"), oferta) + QStringLiteral(", specials.specials_last_modified=") +
            ahora(form) + QStringLiteral(" where ") + algunoDistinto(form.store(), QStringLiteral("specials"), oferta) +
            (deLaTarifa ? QString() : QStringLiteral(" and specials.customers_group_id<>0")));
}

} // namespace brivon
