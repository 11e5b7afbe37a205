/*
 * Copies the ERP makers of the articles in range into the shop's manufacturers and, for the shop
 * language, manufacturers_info. ConsultaFabricantes selects them, CargarFabricantesWeb stages each
 * row into fabricantesweb, and ActualizarManufacturers merges that table. The merge stamps and
 * counts changed makers, then inserts new ones, then updates and inserts the info rows.
 * etapaFabricantes runs these in that order and drops the staging table last.
 */
#include "catalogue/ManufacturersStage.h"

#include "form/Form.h"
#include "staging/ChangedRows.h"
#include "staging/ErpFilters.h"
#include "staging/ImageNames.h"
#include "staging/ParamConversions.h"
#include "staging/TransferContext.h"
#include "clients/erp/ErpQuery.h"

namespace brivon {

// The makers with an article in range, each once, in the order of their ids:
// each maker's articles are looked up by the index on the maker until one is
// in range, instead of joining every article in range and sorting the
// makers' rows away.
QString ConsultaFabricantes(const Form& form) {
    // The logo URL is aliased IMAGEN_REDUCIDA_WEB, the name the picture selects also use. The
    // exists test keeps one row per maker however many of its articles are in range.
    return QStringLiteral("select fabricantes.idfabricantes, fabricantes.codigo, fabricantes.nombre, "
                          "fabricantes.logotipourl as IMAGEN_REDUCIDA_WEB, fabricantes.paginaweb from fabricantes "
                          "where exists (select 1 from articulos") +
           articulosEnRango(form) +
           QStringLiteral("and articulos.fabricante=fabricantes.idfabricantes) order by fabricantes.idfabricantes");
}

void CrearFabricantesWeb(Form& form) { crearStaging(form, kFabricantesWeb); }

StagingLoad CargarFabricantesWeb(Form& form) {
    StagingLoad carga;
    carga.insert = QStringLiteral(
        "insert into fabricantesweb (codigo,nombre,imagen,paginaweb) values (:codigo,:nombre,:imagen,:paginaweb)");
    carga.bind = [&form](const ErpQuery& row, StagingRow& insert, int) {
        // The staged code is the ERP id, which becomes the shop's manufacturers_id, so ids match
        // across both systems.
        insert.bind(QStringLiteral("codigo"), valorErp(row, QStringLiteral("idfabricantes")));
        insert.bind(QStringLiteral("nombre"), valorErp(row, QStringLiteral("nombre")));
        // A missing, empty or out-of-root logo becomes the placeholder under the FTP folder and
        // may add a line to the error log.
        insert.bind(QStringLiteral("imagen"), NombreImagenWeb(form, row.text(QStringLiteral("IMAGEN_REDUCIDA_WEB"))));
        insert.bind(QStringLiteral("paginaweb"), textoErp(row, QStringLiteral("paginaweb")));
    };
    carga.fallo = [](const ErpQuery& row) -> QString {
        return QStringLiteral("El fabricante") + row.text(QStringLiteral("codigo")) + QStringLiteral(" ha fallado");
    };
    // Gives a line such as: El fabricante 5 "Nombre".
    carga.registro = [](const ErpQuery& row) -> QString {
        return QStringLiteral("El fabricante ") + row.text(QStringLiteral("codigo")) + QStringLiteral(" \"") +
               row.text(QStringLiteral("nombre")) + QStringLiteral("\"");
    };
    // The one code is the key of both shop tables the maker is written to.
    carga.destinos = {
        {QStringLiteral("codigo"), QStringLiteral("manufacturers_info.manufacturers_id"), QueEs::Clave},
        {QStringLiteral("codigo"), QStringLiteral("manufacturers.manufacturers_id"), QueEs::Clave},
        {QStringLiteral("nombre"), QStringLiteral("manufacturers.manufacturers_name")},
        {QStringLiteral("imagen"), QStringLiteral("manufacturers.manufacturers_image"), QueEs::Valor,
         NombreSinFoto(form)},
        {QStringLiteral("paginaweb"), QStringLiteral("manufacturers_info.manufacturers_url")},
    };
    return carga;
}

void ActualizarManufacturers(TransferContext& ctx) {
    Form& form = ctx.form;
    const QString idioma = idiomaSql(form);
    // A maker is stamped when its name, logo or web page in the shop language changes.
    const ColumnasActualizadas fabricante = {{QStringLiteral("manufacturers_name"), QStringLiteral("nombre")},
                                             {QStringLiteral("manufacturers_image"), QStringLiteral("imagen")}};
    // The counter counts only makers whose name, image or URL in the shop language differ, since
    // an unchanged maker fails the where clause.
    ctx.counters.FabricantesActualizados = ejecutarMerge(
        form,
        QStringLiteral("update manufacturers,fabricantesweb set ") +
            asignaciones(QStringLiteral("manufacturers"), fabricante) + QStringLiteral(", last_modified=") +
            ahora(form) + QStringLiteral(" where fabricantesweb.codigo=manufacturers.manufacturers_id and (") +
            algunoDistinto(form.store(), QStringLiteral("manufacturers"), fabricante) +
            QStringLiteral(" or exists (select 1 from manufacturers_info i where "
                           "i.manufacturers_id=manufacturers.manufacturers_id and i.languages_id=") +
            idioma + QStringLiteral(" and ") +
            algunoDistinto(form.store(), QStringLiteral("manufacturers_info"),
                           {{QStringLiteral("manufacturers_url"), QStringLiteral("paginaweb")}}, QStringLiteral("i")) +
            QStringLiteral("))"));
    // Makers whose id is not yet in the shop; their date_added is the current time.
    ctx.counters.FabricantesNuevos = ejecutarMerge(
        form,
        QStringLiteral("insert into manufacturers (manufacturers_id,manufacturers_name,manufacturers_image,date_added) "
                       "select codigo,nombre,imagen,") +
            ahora(form) + QStringLiteral(" ") +
            QStringLiteral("from fabricantesweb where codigo not in (select manufacturers_id from manufacturers) "));
    // This must come after the stamping update: that update compares manufacturers_url with
    // paginaweb, so writing the URL first would hide a URL-only change from the stamp and the
    // counter.
    ejecutarMerge(form, QStringLiteral("update manufacturers_info,fabricantesweb set manufacturers_url=paginaweb where "
                                       "fabricantesweb.codigo=manufacturers_info.manufacturers_id and "
                                       "manufacturers_info.languages_id=") +
                            idioma);
    // A maker with no info row in the shop language gets one, with url_clicked starting at 0;
    // makers new at the insert above are among them.
    ejecutarMerge(form,
                  QStringLiteral("insert into manufacturers_info (manufacturers_id,languages_id,manufacturers_url, "
                                 "url_clicked) select codigo,") +
                      idioma + QStringLiteral(",paginaweb,0 from fabricantesweb ") +
                      QStringLiteral("where codigo not in (select manufacturers_info.manufacturers_id from "
                                     "manufacturers_info ") +
                      QStringLiteral("where manufacturers_info.languages_id=") + idioma + QStringLiteral(")"));
}

// Select and stage, merge, then drop fabricantesweb, which the merge reads.
void etapaFabricantes(TransferContext& ctx) {
    Form& form = ctx.form;
    ctx.iniciarEtapa(QStringLiteral("Fabricantes"), 1, 1);
    ejecutarStaging(form, {ConsultaFabricantes, CrearFabricantesWeb, CargarFabricantesWeb(form)});
    ActualizarManufacturers(ctx);
    borrarStaging(form, {&kFabricantesWeb});
    ctx.avanzar();
}

} // namespace brivon
