/*
 * Assembles one select: each format joined to its article, to that article's row in the tariff
 * IdTarifa, and to that row's quantity intervals. The rows are then held to the activity range and
 * to the interval whose bounds hold the format's units.
 */
#include "staging/FormatsSelect.h"

#include "form/Form.h"
#include "staging/ErpFilters.h"

namespace brivon {

QString seleccionFormatos(const Form& form) {
    QString sql = QStringLiteral(
        "select formatos.idformatos, formatos.codigo, formatos.nombre, formatos.unidadesstock1, formatos.articulo, "
        "formatos.observaciones, intervalostarifasarticulos.importeventa  from (((formatos left join articulos on "
        "formatos.articulo=articulos.idarticulos) left join tarifasarticulos on formatos.articulo="
        "tarifasarticulos.articulo and tarifasarticulos.tarifa=");
    // Throws Error before any SQL runs if IdTarifa is not a whole number.
    sql += idSql(form.IdTarifa, QStringLiteral("La tarifa"));
    sql += QStringLiteral(") left join intervalostarifasarticulos on tarifasarticulos.idtarifasarticulos="
                          "intervalostarifasarticulos.tarifaarticulo)");
    sql += articulosEnRango(form);
    // This relies on articulosEnRango ending in a blank. Only interval rows whose bounds hold the
    // format's units stay; a format with no such interval is dropped.
    sql += QStringLiteral("and (formatos.unidadesstock1 between intervalostarifasarticulos.desde and "
                          "intervalostarifasarticulos.hasta)  order by articulos.idarticulos");
    return sql;
}

QString ConsultaFormatos(const Form& form) { return seleccionFormatos(form); }

} // namespace brivon
