// The articles filler: the ERP select gives one row per article and tariff
// (the default web tariff first), and the shop gets one staged row per
// article with up to ten prices.
#include "catalogue/ProductsStage.h"

#include "form/Form.h"
#include "catalogue/ImageNames.h"
#include "catalogue/ParamConversions.h"
#include "catalogue/ProductChoices.h"
#include "clients/erp/ErpQuery.h"
#include "clients/store/StoreStatement.h"
#include "util/Errors.h"

#include <QDateTime>
#include <memory>

namespace brivon {

namespace {

constexpr int kRanuras = 10;  // price slots of the staging table and of the shop add-on

QString s(const char* text) { return QString::fromUtf8(text); }

// A NULL offer date is the zero date, long before any real date.
QDateTime fechaOferta(const ErpQuery& row, const char* column) {
    const QVariant v = row.value(s(column));
    return v.isNull() ? QDateTime() : v.toDateTime();
}

bool esUno(const ErpQuery& row, const char* column) {
    const QVariant v = row.value(s(column));
    return !v.isNull() && v.toInt() == 1;
}

// The offer price and state of an article: its offer when current, forced by
// OFERTA_WEB, or applied to novelties, featured and super offers as chosen;
// otherwise no offer (-1, state 0).
void enlazarOferta(const Form& form, const ErpQuery& row, StagingRow& insert) {
    const QDateTime inicio = fechaOferta(row, "FECHA_INICIO_OFERTA_WEB");
    const QDateTime fin = fechaOferta(row, "FECHA_FIN_OFERTA_WEB");
    const QDateTime ahora = form.clock().now();
    const bool actual = (inicio.isNull() || ahora >= inicio) && !fin.isNull() && ahora <= fin;

    bool enOferta = actual || esUno(row, "OFERTA_WEB");
    const std::pair<const char*, const Control*> tambien[] = {
        {"NOVEDAD_WEB", &form.cbOfertasNovedades},
        {"DESTACADOS_WEB", &form.cbOfertasDestacados},
        {"SUPEROFERTAS_WEB", &form.cbOfertasSuperOfertas},
    };
    for (const auto& [columna, opcion] : tambien)
        if (esUno(row, columna) && opcion->checked()) enOferta = true;

    if (!enOferta) {
        insert.bind(s("precio_oferta"), -1.0);
        insert.bind(s("estadoweb"), 0);
        return;
    }
    const double pvpOferta = moneda4(row, s("PVP_OFERTA_WEB")).toDouble();
    QVariant precio = 0.0;
    if (pvpOferta != 0.0) precio = pvpOferta;
    else if (preciosActivos(form)) precio = valorErp(row, s("importeventa"));
    insert.bind(s("precio_oferta"), precio);
    insert.bind(s("estadoweb"), fin.isNull() ? 0 : 1);
}

// What the filler remembers of the article being staged.
struct ArticuloEnCurso {
    QVariant id;
    QString codigo;
    int ranura = 1;        // the last price slot bound
    QVariant ultimaTarifa; // the tariff of the last row taken
};

void enlazarPrimeraFila(Form& form, const ErpQuery& row, StagingRow& insert) {
    insert.bind(s("codigo"), valorErp(row, s("idarticulos")));
    insert.bind(s("codigo_brivon"), valorErp(row, s("codigo")));
    insert.bind(s("nombre"), textoRecortado(row, form.rbNombreSi.checked() ? s("nombre") : s("subtitulo_web")));
    insert.bind(s("modelo"), textoErp(row, form.rbPartNumberSi.checked() ? s("partnumber") : s("subtitulo_web")));
    const QString imagen = NombreImagenWeb(form, row.text(s("IMAGEN_REDUCIDA_WEB")));
    insert.bind(s("imagen_red"), imagen);
    insert.bind(s("imagen_amp"), imagen);
    insert.bind(s("texto"), textoErp(row, s("texto_web")));
    insert.bind(s("precio"), preciosActivos(form) ? valorErp(row, s("importeventa")) : QVariant(0.0));
    insert.bind(s("cantidad"), stockActivo(form) ? numeroReal(row, s("stock")) : QVariant(0.0));
    insert.bind(s("lenguaje"), form.IdIdioma.trimmed().toLongLong());
    insert.bind(s("peso"), numeroReal(row, s("pesounidad")));
    insert.bind(s("estado"), constante(1));
    insert.bind(s("iva"), valorErp(row, s("iva")));
    insert.bind(s("fabricante"), valorErp(row, s("fabricante")));
    insert.bind(s("url"), QString(QLatin1String("")));
    insert.bind(s("familia"), valorErp(row, s("familia")));
    const QVariant gama = row.value(s("gama"));
    insert.bind(s("gama"), form.cbGamas2.checked() && !gama.isNull() ? gama : QVariant(0));
    insert.bind(s("novedad_web"), valorErp(row, s("novedad_web")));
    insert.bind(s("destacados_web"), valorErp(row, s("DESTACADOS_WEB")));
    insert.bind(s("superofertas_web"), valorErp(row, s("superofertas_web")));
    insert.bind(s("OFERTA_WEB"), valorErp(row, s("OFERTA_WEB")));
    insert.bind(s("fecha_inicio"), fechaTexto(row, s("FECHA_INICIO_OFERTA_WEB")));
    insert.bind(s("fecha_fin"), fechaTexto(row, s("FECHA_FIN_OFERTA_WEB")));
    enlazarOferta(form, row, insert);
    insert.bind(s("tarifa"), valorErp(row, s("tarifa")));
    for (int k = 2; k <= kRanuras; ++k) {
        insert.bind(s("precio") + QString::number(k), 0.0);
        insert.bind(s("tarifa") + QString::number(k), -1);
    }
}

} // namespace

StagingLoad CargarArticulosWeb(Form& form) {
    StagingLoad carga;
    carga.insert = QStringLiteral(
        "insert into articulosweb (codigo,nombre,modelo,precio,imagen_red,descripcion,imagen_amp,cantidad,lenguaje,"
        "peso,estado,iva,fabricante,url,familia,fecha_inicio,fecha_fin,precio_oferta,estadoweb,precio2,precio3,"
        "precio4,precio5,precio6,precio7,precio8,precio9,precio10,tarifa,tarifa2,tarifa3,tarifa4,tarifa5,tarifa6,"
        "tarifa7,tarifa8,tarifa9,tarifa10,novedad_web,destacados_web,superofertas_web,gama,OFERTA_WEB,codigo_brivon) "
        "values (:codigo,:nombre,:modelo,:precio,:imagen_red,:texto,:imagen_amp,:cantidad,:lenguaje,:peso,:estado,"
        ":iva,:fabricante,:url,:familia,:fecha_inicio,:fecha_fin,:precio_oferta,:estadoweb,:precio2,:precio3,:precio4,"
        ":precio5,:precio6,:precio7,:precio8,:precio9,:precio10,:tarifa,:tarifa2,:tarifa3,:tarifa4,:tarifa5,:tarifa6,"
        ":tarifa7,:tarifa8,:tarifa9,:tarifa10,:novedad_web,:destacados_web,:superofertas_web,:gama,:OFERTA_WEB,"
        ":codigo_brivon)");
    auto articulo = std::make_shared<ArticuloEnCurso>();
    // With every warehouse chosen and no stock read, the select repeats each
    // tariff row once per warehouse: those copies are not further tariffs.
    const bool copiasPorAlmacen = form.rbAlmacenes.checked() && !stockActivo(form);
    carga.mismoRegistro = [articulo](const ErpQuery& row) {
        return row.value(QStringLiteral("idarticulos")) == articulo->id;
    };
    carga.bind = [&form, articulo, copiasPorAlmacen](const ErpQuery& row, StagingRow& insert, int) {
        const QVariant id = row.value(QStringLiteral("idarticulos"));
        const QVariant tarifa = row.value(QStringLiteral("tarifa"));
        if (id.isValid() && id == articulo->id) {
            if (copiasPorAlmacen && tarifa == articulo->ultimaTarifa) return;
            const int k = ++articulo->ranura;
            if (k > kRanuras)
                throw Error(QStringLiteral("El artículo ") + articulo->codigo +
                            QStringLiteral(" tiene más de 10 precios de tarifa; la tienda admite 10 por producto."));
            insert.bind(QStringLiteral("precio") + QString::number(k), valorErp(row, QStringLiteral("importeventa")));
            insert.bind(QStringLiteral("tarifa") + QString::number(k), tarifa);
            articulo->ultimaTarifa = tarifa;
            return;
        }
        *articulo = ArticuloEnCurso{id, row.text(QStringLiteral("codigo")), 1, tarifa};
        enlazarPrimeraFila(form, row, insert);
    };
    carga.fallo = [articulo](const ErpQuery&) {
        return QStringLiteral("El artículo ") + articulo->codigo + QStringLiteral(" ha fallado");
    };
    carga.registro = [articulo](const ErpQuery&) { return QStringLiteral("El artículo ") + articulo->codigo; };
    // Values are fitted to the shop columns they end in; a record without its
    // key or family is left out.
    carga.destinos = {
        {s("codigo"), s("products.products_id"), true},
        {s("codigo"), s("products_description.products_id"), true},
        {s("familia"), s("products_to_categories.categories_id"), true},
        {s("codigo_brivon"), s("products.products_codigo_brivon")},
        {s("nombre"), s("products_description.products_name")},
        {s("modelo"), s("products.products_model")},
        {s("imagen_red"), s("products.products_image"), false, NombreSinFoto(form)},
        {s("descripcion"), s("products_description.products_description")},
        {s("precio"), s("products.products_price")},
        {s("cantidad"), s("products.products_quantity")},
        {s("peso"), s("products.products_weight")},
        {s("iva"), s("products.products_tax_class_id")},
        {s("fabricante"), s("products.manufacturers_id")},
        {s("gama"), s("products.brand_id")},
        {s("precio_oferta"), s("specials.specials_new_products_price")},
    };
    for (int k = 2; k <= kRanuras; ++k)
        carga.destinos.push_back({s("precio") + QString::number(k), s("products.products_price_") + QString::number(k)});
    carga.prefijoProgreso = QStringLiteral("Artículo ");
    carga.total = [](Form& f) { return totalFilasArticulos(f); };
    return carga;
}

} // namespace brivon
