#include "catalogue/TaxClassesStage.h"

#include "form/Form.h"
#include "staging/ChangedRows.h"
#include "staging/ErpFilters.h"
#include "staging/ParamConversions.h"
#include "staging/TransferContext.h"
#include "clients/erp/ErpQuery.h"

namespace brivon {

// The VAT types of the articles in range, each once, in the order of their
// ids; found as the makers are (ConsultaFabricantes).
QString ConsultaTiposIVA(const Form& form) {
    return QStringLiteral("select tablaiva.idtablaiva,tablaiva.codigo,tablaiva.nombre,tablaiva.porcentajeiva "
                          "from tablaiva where exists (select 1 from articulos") +
           articulosEnRango(form) +
           QStringLiteral("and articulos.iva=tablaiva.idtablaiva) order by tablaiva.idtablaiva");
}

void CrearIvaWeb(Form& form) { crearStaging(form, kIvaWeb); }

StagingLoad CargarIvaWeb(QHash<qint64, QString>* rechazados) {
    StagingLoad carga;
    carga.insert = QStringLiteral("insert into ivaweb (codigo,nombre,porcentaje) values (:codigo,:nombre,:porcentaje)");
    carga.bind = [](const ErpQuery& row, StagingRow& insert, int) {
        insert.bind(QStringLiteral("codigo"), valorErp(row, QStringLiteral("idtablaiva")));
        insert.bind(QStringLiteral("nombre"), valorErp(row, QStringLiteral("nombre")));
        insert.bind(QStringLiteral("porcentaje"), valorErp(row, QStringLiteral("porcentajeiva")));
    };
    carga.fallo = [](const ErpQuery& row) -> QString {
        return QStringLiteral("El iva ") + row.text(QStringLiteral("codigo")) + QStringLiteral(" ha fallado");
    };
    carga.registro = [](const ErpQuery& row) -> QString {
        return QStringLiteral("El iva ") + row.text(QStringLiteral("codigo")) + QStringLiteral(" \"") +
               row.text(QStringLiteral("nombre")) + QStringLiteral("\"");
    };
    if (rechazados)
        carga.alDejarFuera = [rechazados](const ErpQuery& row) {
            rechazados->insert(row.value(QStringLiteral("idtablaiva")).toLongLong(),
                               row.text(QStringLiteral("codigo")).trimmed());
        };
    // The name is also the class's description and the rate's, both wider than its title.
    carga.destinos = {
        {QStringLiteral("codigo"), QStringLiteral("tax_rates.tax_class_id"), QueEs::Clave},
        {QStringLiteral("codigo"), QStringLiteral("tax_class.tax_class_id"), QueEs::Clave},
        {QStringLiteral("nombre"), QStringLiteral("tax_class.tax_class_title")},
        {QStringLiteral("nombre"), QStringLiteral("tax_class.tax_class_description")},
        {QStringLiteral("nombre"), QStringLiteral("tax_rates.tax_description")},
        {QStringLiteral("porcentaje"), QStringLiteral("tax_rates.tax_rate"), QueEs::Clave},
    };
    return carga;
}

// Classes are created once and then only retitled. In the shop's tax zone
// (geo zone 1) each class the ERP sends carries exactly one rate, the ERP's:
// its first rate there takes the ERP's percentage and description, further
// rates of the class in that zone would add to it and are deleted, and a class
// without a rate there gets one. Rates of the class in other geo zones are the
// shop's own rules for other places and stay as they are.
void ActualizarTaxClass(TransferContext& ctx) {
    Form& form = ctx.form;
    const ColumnasActualizadas clase = {{QStringLiteral("tax_class_id"), QStringLiteral("codigo")},
                                        {QStringLiteral("tax_class_title"), QStringLiteral("nombre")},
                                        {QStringLiteral("tax_class_description"), QStringLiteral("nombre")}};
    ejecutarMerge(form, QStringLiteral("update tax_class,ivaweb set ") +
                            asignaciones(QStringLiteral("tax_class"), clase) + QStringLiteral(",last_modified=") +
                            ahora(form) + QStringLiteral(" where ivaweb.codigo=tax_class.tax_class_id and ") +
                            algunoDistinto(form.store(), QStringLiteral("tax_class"), clase));
    ejecutarMerge(form, QStringLiteral("insert into tax_class (tax_class_id,tax_class_title,tax_class_description,"
                                       "date_added) select codigo,nombre,nombre,") +
                            ahora(form) +
                            QStringLiteral(" from ivaweb where codigo not in (select tax_class_id from tax_class) "));
    ejecutarMerge(
        form, QStringLiteral("delete tax_rates from tax_rates join ivaweb on ivaweb.codigo=tax_rates.tax_class_id "
                             "join (select tax_class_id, min(tax_rates_id) as primera from tax_rates where "
                             "tax_zone_id=1 group by tax_class_id) zona on zona.tax_class_id=tax_rates.tax_class_id "
                             "where tax_rates.tax_zone_id=1 and tax_rates.tax_rates_id<>zona.primera"));
    const ColumnasActualizadas tipo = {{QStringLiteral("tax_rate"), QStringLiteral("porcentaje")},
                                       {QStringLiteral("tax_description"), QStringLiteral("nombre")}};
    ejecutarMerge(form,
                  QStringLiteral("update tax_rates,ivaweb set ") + asignaciones(QStringLiteral("tax_rates"), tipo) +
                      QStringLiteral(", last_modified=") + ahora(form) +
                      QStringLiteral(" where ivaweb.codigo=tax_rates.tax_class_id and tax_rates.tax_zone_id=1 and ") +
                      algunoDistinto(form.store(), QStringLiteral("tax_rates"), tipo));
    ejecutarMerge(form, QStringLiteral("insert into tax_rates (tax_zone_id,tax_class_id,tax_priority,tax_rate,"
                                       "tax_description,date_added) select \"1\",codigo,\"1\",porcentaje,nombre,") +
                            ahora(form) +
                            QStringLiteral(" from ivaweb where codigo not in (select tax_class_id from tax_rates where "
                                           "tax_zone_id=1)"));
}

void etapaTiposIva(TransferContext& ctx) {
    Form& form = ctx.form;
    ctx.iniciarEtapa(QStringLiteral("Tipos de IVA"), 2, 3);
    ejecutarStaging(form, {ConsultaTiposIVA, CrearIvaWeb, CargarIvaWeb(&ctx.ivasRechazados)});
    ActualizarTaxClass(ctx);
    ctx.avanzar();
}

} // namespace brivon
