#include "catalogue/PictureSelects.h"

#include "form/Form.h"
#include "staging/ErpFilters.h"

namespace brivon {

namespace {

const QString kJoinsArticulos = QStringLiteral(
    "from articulos   left join familiasarticulos     on familiasarticulos.idfamiliasarticulos = articulos.familia   "
    "left join actividadesarticulos on      actividadesarticulos.idactividadesarticulos = familiasarticulos.actividad "
    "where (actividadesarticulos.codigo between ");

} // namespace

void ConsultaImagenesArticulos(Form& form) {
    const bool reducida = form.rbImgRedu.checked();
    QString sql = reducida ? QStringLiteral("select articulos.IMAGEN_REDUCIDA_WEB, articulos.codigo, articulos.nombre ")
                           : QStringLiteral("select articulos.IMAGEN_AMPLIADA_WEB as IMAGEN_REDUCIDA_WEB, "
                                            "articulos.codigo, articulos.nombre ");
    sql += kJoinsArticulos + actividadInicial(form) + QStringLiteral(" and ") + actividadFinal(form) +
           QStringLiteral(") and ");
    sql += reducida ? QStringLiteral("articulos.DESCATALOGADO = 0 ") : QStringLiteral(" articulos.DESCATALOGADO = 0 ");
    if (soloPublicarWeb(form)) sql += QStringLiteral("and articulos.PUBLICAR_ARTICULO_WEB=1 ");
    form.SentenciaSQL = sql;
    FiltroFechas(form, QStringLiteral("articulos"), QStringLiteral("and"));
    form.SentenciaSQL += QStringLiteral(" order by articulos.idarticulos ");
}

void ConsultaImagenesPropiedades(Form& form) {
    form.SentenciaSQL = QStringLiteral(
        "select propiedades.idpropiedades, propiedades.codigo_prop as codigo, propiedades.nombre_prop as nombre, "
        "propiedades.observaciones_prop, propiedades.ruta_prop as IMAGEN_REDUCIDA_WEB from propiedades where "
        "propiedades.idpropiedades<>-100 ");
    FiltroFechas(form, QStringLiteral("propiedades"), QStringLiteral("and"));
}

void ConsultaImagenesAdicionales(Form& form) {
    QString sql = QStringLiteral(
        "select articulosimagenes.rutaimagen_arim as IMAGEN_REDUCIDA_WEB, articulos.idarticulos as articulo, "
        "articulos.codigo, articulos.nombre from articulosimagenes   left join articulos     on "
        "articulosimagenes.id_articulos_arim = articulos.idarticulos   left join familiasarticulos     on "
        "familiasarticulos.idfamiliasarticulos = articulos.familia   left join actividadesarticulos on      "
        "actividadesarticulos.idactividadesarticulos = familiasarticulos.actividad where "
        "(actividadesarticulos.codigo between ");
    sql += actividadInicial(form) + QStringLiteral(" and ") + actividadFinal(form) + QStringLiteral(") and ");
    sql += QStringLiteral(" articulosimagenes.publicarweb_arim = 1 and articulos.DESCATALOGADO = 0 ");
    if (soloPublicarWeb(form)) sql += QStringLiteral("and articulos.publicar_articulo_web = 1 ");
    form.SentenciaSQL = sql;
    FiltroFechas(form, QStringLiteral("articulosimagenes"), QStringLiteral("and"));
    // Within an article, the pictures keep the order the ERP gives them.
    form.SentenciaSQL += QStringLiteral(" order by articulosimagenes.id_articulos_arim ");
}

} // namespace brivon
