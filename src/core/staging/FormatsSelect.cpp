#include "staging/FormatsSelect.h"

#include "form/Form.h"
#include "staging/ErpFilters.h"

namespace brivon {

void ConsultaFormatos(Form& form) {
    QString sql = QStringLiteral(
        "select formatos.idformatos, formatos.codigo, formatos.nombre, formatos.unidadesstock1, formatos.articulo, "
        "formatos.observaciones, intervalostarifasarticulos.importeventa  from (((formatos left join articulos on "
        "formatos.articulo=articulos.idarticulos) left join tarifasarticulos on formatos.articulo="
        "tarifasarticulos.articulo and tarifasarticulos.tarifa=");
    sql += idSql(form.IdTarifa, QStringLiteral("La tarifa"));
    sql += QStringLiteral(
        ") left join intervalostarifasarticulos on tarifasarticulos.idtarifasarticulos="
        "intervalostarifasarticulos.tarifaarticulo)   left join familiasarticulos     on "
        "familiasarticulos.idfamiliasarticulos = articulos.familia   left join actividadesarticulos on      "
        "actividadesarticulos.idactividadesarticulos = familiasarticulos.actividad where "
        "(actividadesarticulos.codigo between ");
    sql += actividadInicial(form) + QStringLiteral(" and ") + actividadFinal(form) + QStringLiteral(") and ") +
           QStringLiteral(" articulos.DESCATALOGADO = 0 and ");
    if (soloPublicarWeb(form)) sql += QStringLiteral("articulos.PUBLICAR_ARTICULO_WEB=1 and ");
    sql += QStringLiteral("(formatos.unidadesstock1 between intervalostarifasarticulos.desde and "
                          "intervalostarifasarticulos.hasta)  order by articulos.idarticulos");
    form.SentenciaSQL = sql;
}

} // namespace brivon
