#include "catalogue/TariffsStage.h"

#include "form/Form.h"
#include "catalogue/ErpFilters.h"
#include "catalogue/ParamConversions.h"
#include "catalogue/ProductChoices.h"
#include "catalogue/TransferContext.h"
#include "clients/erp/ErpDb.h"
#include "clients/erp/ErpQuery.h"
#include "clients/store/StoreStatement.h"

namespace brivon {

namespace {

bool sppc(const Form& form) { return form.cbModMulTar2.checked(); }

} // namespace

void ConsultaTarifas(Form& form) {
    form.SentenciaSQL = QStringLiteral("select tarifas.idtarifas, tarifas.nombre from tarifas where tarifas.uso_web = 1 "
                                       " order by tarifas.predet_web desc, tarifas.codigo ");
}

void CrearTarifasWeb(Form& form) { crearStaging(form, kTarifasWeb); }

StagingLoad CargarTarifasWeb() {
    StagingLoad carga;
    carga.insert = QStringLiteral("insert into tarifasweb (codigo,nombre,orden) values (:codigo,:nombre,:orden)");
    carga.bind = [](const ErpQuery& row, StagingRow& insert, int recordNumber) {
        insert.bind(QStringLiteral("codigo"), valorErp(row, QStringLiteral("idtarifas")));
        insert.bind(QStringLiteral("nombre"), valorErp(row, QStringLiteral("nombre")));
        insert.bind(QStringLiteral("orden"), recordNumber - 1);  // the default web tariff is group 0
    };
    carga.fallo = [](const ErpQuery& row) {
        return QStringLiteral("La tarifa ") + row.text(QStringLiteral("nombre")) + QStringLiteral(" ha fallado");
    };
    return carga;
}

namespace {

// The assigned-tariffs select without its order, for the select and its count.
QString seleccionTarifasAsignadas(Form& form) {
    QString sql = QStringLiteral(
        "select articulos.idarticulos, articulos.codigo, articulos.nombre, intervalostarifasarticulos.importeventa, "
        "tarifasarticulos.tarifa  from ((articulos left join tarifasarticulos on articulos.idarticulos="
        "tarifasarticulos.articulo ");
    if (form.rbTarifa.checked())
        sql += QStringLiteral("and tarifasarticulos.tarifa=") + idSql(form.IdTarifa, QStringLiteral("La tarifa")) +
               QStringLiteral(" ");
    sql += QStringLiteral(
        ") left join intervalostarifasarticulos on tarifasarticulos.idtarifasarticulos="
        "intervalostarifasarticulos.tarifaarticulo)   left join familiasarticulos     on "
        "familiasarticulos.idfamiliasarticulos = articulos.familia   left join actividadesarticulos on      "
        "actividadesarticulos.idactividadesarticulos = familiasarticulos.actividad where "
        "(actividadesarticulos.codigo between ");
    sql += actividadInicial(form) + QStringLiteral(" and ") + actividadFinal(form) + QStringLiteral(") and ") +
           QStringLiteral(" articulos.DESCATALOGADO = 0 and ");
    if (soloPublicarWeb(form)) sql += QStringLiteral(" articulos.PUBLICAR_ARTICULO_WEB=1 and ");
    sql += QStringLiteral("intervalostarifasarticulos.desde=1 ");
    if (form.rbTarifas.checked())
        sql += QStringLiteral("and tarifasarticulos.tarifa in (select idtarifas from tarifas where uso_web = 1) ");
    const QString anterior = form.SentenciaSQL;
    form.SentenciaSQL = sql;
    FiltroFechas(form, QStringLiteral("tarifasarticulos"), QStringLiteral("and"));
    sql = form.SentenciaSQL;
    form.SentenciaSQL = anterior;
    return sql;
}

} // namespace

void ConsultaTarifasAsignadas(Form& form) {
    form.SentenciaSQL = seleccionTarifasAsignadas(form) +
                        QStringLiteral(" order by articulos.idarticulos, tarifasarticulos.tarifa ");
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
        insert.bind(QStringLiteral("paquete"), constante(1));
        insert.bind(QStringLiteral("minimo"), constante(1));
    };
    carga.fallo = [](const ErpQuery& row) {
        return QStringLiteral("El artículo ") + row.text(QStringLiteral("idarticulos")) + QStringLiteral(" ha fallado");
    };
    carga.prefijoProgreso = QStringLiteral("Tarifa Asig. ");
    // Counted without the select's sort.
    carga.total = [](Form& form) {
        ErpQuery cuenta = form.erp().query(QStringLiteral("select count(*) from (") + seleccionTarifasAsignadas(form) +
                                           QStringLiteral(") t"));
        cuenta.open();
        return cuenta.next() ? cuenta.value(0).toInt() : 0;
    };
    return carga;
}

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
    if (!form.rbTarifas.checked()) return;
    if (form.cbModMulTar1.checked()) {
        ejecutarMerge(form, QStringLiteral("update customers_groups,tarifasweb  set customers_groups_name = nombre, "
                                           "tarifa_brivon_id = codigo where orden = customers_groups_price"));
        ejecutarMerge(form, QStringLiteral("insert into customers_groups (customers_groups_name,customers_groups_price,"
                                           "tarifa_brivon_id) select nombre,orden,codigo from tarifasweb where orden "
                                           "not in (select customers_groups_price from customers_groups)"));
    }
    if (form.cbModMulTar2.checked()) {
        ejecutarMerge(form, QStringLiteral("update customers_groups,tarifasweb set customers_group_name = nombre, "
                                           "tarifa_brivon_id = codigo where orden = customers_group_id"));
        ejecutarMerge(form, QStringLiteral("insert into customers_groups (customers_group_name,customers_group_id,"
                                           "tarifa_brivon_id) select nombre,orden,codigo from tarifasweb where orden "
                                           "not in (select customers_group_id from customers_groups)"));
        ejecutarMerge(form, QStringLiteral("delete from customers_groups where tarifa_brivon_id not in (select codigo "
                                           "from tarifasweb)"));
        ejecutarMerge(form, QStringLiteral("delete from products_groups where customers_group_id not in (select "
                                           "customers_group_id from customers_groups)"));
        ejecutarMerge(form, QStringLiteral("update customers set customers_group_id = 0 where customers_group_id not "
                                           "in (select customers_group_id from customers_groups)"));
    }
}

} // namespace brivon
