/*
 * Builds the ERP selects behind the picture uploads: the main picture of each article in range,
 * each property's picture and the additional article pictures marked for the web. Each is limited
 * by the date filter.
 */
#include "catalogue/PictureSelects.h"

#include "form/Form.h"
#include "staging/ErpFilters.h"

namespace brivon {

QString ConsultaImagenesArticulos(const Form& form) {
    // Without rbImgRedu the enlarged picture is read under the reduced column's name, so whoever
    // reads the row looks for one column name either way.
    const QString imagen = form.rbImgRedu.checked()
                               ? QStringLiteral("articulos.IMAGEN_REDUCIDA_WEB")
                               : QStringLiteral("articulos.IMAGEN_AMPLIADA_WEB as IMAGEN_REDUCIDA_WEB");
    QString sql = QStringLiteral("select ") + imagen +
                  QStringLiteral(", articulos.codigo, articulos.nombre from articulos") + articulosEnRango(form);
    // The range condition already holds a where, so the date filter joins with "and".
    sql += FiltroFechas(form, QStringLiteral("articulos"), QStringLiteral("and"));
    sql += QStringLiteral(" order by articulos.idarticulos ");
    return sql;
}

// The property with id -100 is always left out; the date filter follows the existing where.
QString ConsultaImagenesPropiedades(const Form& form) {
    return QStringLiteral("select propiedades.idpropiedades, propiedades.codigo_prop as codigo, "
                          "propiedades.nombre_prop as nombre, propiedades.observaciones_prop, propiedades.ruta_prop as "
                          "IMAGEN_REDUCIDA_WEB from propiedades where propiedades.idpropiedades<>-100 ") +
           FiltroFechas(form, QStringLiteral("propiedades"), QStringLiteral("and"));
}

QString ConsultaImagenesAdicionales(const Form& form) {
    QString sql = QStringLiteral(
        "select articulosimagenes.rutaimagen_arim as IMAGEN_REDUCIDA_WEB, articulos.idarticulos as articulo, "
        "articulos.codigo, articulos.nombre from articulosimagenes left join articulos on "
        "articulosimagenes.id_articulos_arim = articulos.idarticulos");
    // Only pictures whose publicarweb_arim is 1 are read.
    sql += articulosEnRango(form) + QStringLiteral("and articulosimagenes.publicarweb_arim = 1 ");
    sql += FiltroFechas(form, QStringLiteral("articulosimagenes"), QStringLiteral("and"));
    // Within an article, the pictures keep the order the ERP gives them.
    sql += QStringLiteral(" order by articulosimagenes.id_articulos_arim ");
    return sql;
}

} // namespace brivon
