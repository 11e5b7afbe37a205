/*
 * Copies the ERP's properties into the shop's properties table through one staging table.
 * etapaPropiedades runs the select, recreates propiedadesweb and fills it row by row through the
 * StagingLoad built here. ActualizarProperties then updates the shop rows that match and inserts
 * the rest, and the staging table is dropped at the end.
 */
#include "catalogue/PropertiesStage.h"

#include "form/Form.h"
#include "staging/ImageNames.h"
#include "staging/ParamConversions.h"
#include "staging/TransferContext.h"
#include "clients/erp/ErpQuery.h"

namespace brivon {

QString ConsultaPropiedades(const Form&) {
    return QStringLiteral("select propiedades.idpropiedades, propiedades.codigo_prop, propiedades.nombre_prop, "
                          "propiedades.observaciones_prop, propiedades.ruta_prop from propiedades");
}

void CrearPropiedadesWeb(Form& form) { crearStaging(form, kPropiedadesWeb); }

// Each ERP row becomes one staged row keyed by idpropiedades, while the failure and record labels
// name the property by codigo_prop instead.
StagingLoad CargarPropiedadesWeb(Form& form) {
    StagingLoad carga;
    carga.insert =
        QStringLiteral("insert into propiedadesweb (codigo,nombre,obs,imagen) values (:codigo,:nombre,:obs,:imagen)");
    carga.bind = [&form](const ErpQuery& row, StagingRow& insert, int) {
        insert.bind(QStringLiteral("codigo"), valorErp(row, QStringLiteral("idpropiedades")));
        insert.bind(QStringLiteral("nombre"), valorErp(row, QStringLiteral("nombre_prop")));
        insert.bind(QStringLiteral("obs"), textoErp(row, QStringLiteral("observaciones_prop")));
        // The staged picture is the ERP's ruta_prop passed through NombreImagenWeb together with
        // the form.
        insert.bind(QStringLiteral("imagen"), NombreImagenWeb(form, row.text(QStringLiteral("ruta_prop"))));
    };
    carga.fallo = [](const ErpQuery& row) -> QString {
        return QStringLiteral("La Propiedad ") + row.text(QStringLiteral("codigo_prop")) +
               QStringLiteral(" ha fallado");
    };
    carga.registro = [](const ErpQuery& row) -> QString {
        return QStringLiteral("La propiedad ") + row.text(QStringLiteral("codigo_prop")) + QStringLiteral(" \"") +
               row.text(QStringLiteral("nombre_prop")) + QStringLiteral("\"");
    };
    // Pairs each staged column with the shop column it feeds; codigo, the ERP id, is the key that
    // the merges match against properties_id.
    carga.destinos = {
        {QStringLiteral("codigo"), QStringLiteral("properties.properties_id"), QueEs::Clave},
        {QStringLiteral("nombre"), QStringLiteral("properties.properties_name")},
        {QStringLiteral("obs"), QStringLiteral("properties.properties_memo")},
        {QStringLiteral("imagen"), QStringLiteral("properties.properties_image"), QueEs::Valor, NombreSinFoto(form)},
    };
    return carga;
}

// The update runs before the insert, so the rows the insert adds in the same call are not counted
// as updated. The insert takes only codes with no shop row yet, so a second run with the same ERP
// data inserts nothing.
void ActualizarProperties(TransferContext& ctx) {
    Form& form = ctx.form;
    ctx.counters.PropiedadesActualizadas = ejecutarMerge(
        form, QStringLiteral("update properties,propiedadesweb set properties_name=nombre, properties_memo=obs, "
                             "properties_image=imagen where propiedadesweb.codigo=properties.properties_id "));
    ctx.counters.PropiedadesNuevas = ejecutarMerge(
        form, QStringLiteral("insert into properties (properties_id,properties_name,properties_image,properties_memo) "
                             "select codigo,nombre,imagen,obs from propiedadesweb where codigo not in (select "
                             "properties_id from properties) "));
}

void etapaPropiedades(TransferContext& ctx) {
    Form& form = ctx.form;
    ctx.iniciarEtapa(QStringLiteral("Propiedades"), 1, 5);
    ejecutarStaging(form, {ConsultaPropiedades, CrearPropiedadesWeb, CargarPropiedadesWeb(form)});
    ActualizarProperties(ctx);
    borrarStaging(form, {&kPropiedadesWeb});
    ctx.avanzar();
}

} // namespace brivon
