// The articles filler: the ERP select gives one row per article and tariff
// (the default web tariff first), and the shop gets one staged row per
// article with up to ten prices.
#include "catalogue/ProductsStage.h"

#include "form/Form.h"
#include "staging/ImageNames.h"
#include "staging/ParamConversions.h"
#include "catalogue/ProductChoices.h"
#include "clients/erp/ErpQuery.h"
#include "clients/store/StoreStatement.h"
#include "util/Errors.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace brivon {

namespace {

constexpr int kRanuras = 10; // price slots of the staging table and of the shop add-on

QString s(const char* text) { return QString::fromUtf8(text); }

// A NULL offer date is the zero date, long before any real date.
QDateTime fechaOferta(const QVariant& v) { return v.isNull() ? QDateTime() : v.toDateTime(); }

bool esUno(const QVariant& v) { return !v.isNull() && v.toInt() == 1; }

// A column the select may leave out (names and texts in a prices-and-stock
// run): NULL when absent.
QVariant opcional(const ErpQuery& row, int column) { return column < 0 ? QVariant() : row.value(column); }

// One tariff row of the article: its price, and the offer of its first
// quantity interval (with "Oferta de la Tarifa" the offer comes from there).
struct FilaTarifa {
    QVariant tarifa;
    QVariant predeterminada;
    QVariant importe;
    QVariant inicioOferta;
    QVariant finOferta;
    QVariant pvpOferta;
};

// What the filler keeps of the article being staged.
struct ArticuloEnCurso {
    QVariant id;
    QString codigo;
    QString nombre; // as the staff know it: the ERP's name, whatever the shop shows
    QVariant ofertaWeb, novedad, destacado, superoferta;
    std::vector<FilaTarifa> filas;
    bool ordenar = false; // the select leaves the order of the tariff rows to the filler
};

// Columns looked up once per select instead of by name on every row.
struct Columnas {
    int id = -1, codigo = -1, nombre = -1, subtitulo = -1, partnumber = -1, imagen = -1, textoEnFila = -1, texto = -1,
        peso = -1, gama = -1, novedad = -1, familia = -1, fabricante = -1, iva = -1, inicio = -1, fin = -1, pvp = -1,
        ofertaWeb = -1, destacados = -1, superofertas = -1, importe = -1, tarifa = -1, predet = -1, stock = -1;
    const ErpQuery* select = nullptr;

    void leer(const ErpQuery& row) {
        if (select == &row) return;
        select = &row;
        const auto c = [&](const char* name) { return row.columnIndex(QString::fromLatin1(name)); };
        id = c("idarticulos"), codigo = c("codigo"), nombre = c("nombre"), subtitulo = c("subtitulo_web"),
        partnumber = c("partnumber"), imagen = c("IMAGEN_REDUCIDA_WEB"), textoEnFila = c("TEXTO_EN_FILA"),
        texto = c("texto_web"), peso = c("pesounidad"), gama = c("gama"), novedad = c("novedad_web"),
        familia = c("familia"), fabricante = c("fabricante"), iva = c("iva"), inicio = c("FECHA_INICIO_OFERTA_WEB"),
        fin = c("FECHA_FIN_OFERTA_WEB"), pvp = c("PVP_OFERTA_WEB"), ofertaWeb = c("OFERTA_WEB"),
        destacados = c("DESTACADOS_WEB"), superofertas = c("SUPEROFERTAS_WEB"), importe = c("importeventa"),
        tarifa = c("tarifa"), predet = c("predet_web"), stock = c("stock");
    }
};

QString recortado(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    text.truncate(end);
    return text;
}

QVariant texto(const ErpQuery& row, int column) { return column < 0 ? QString() : row.text(column); }

QVariant fechaTexto(const QVariant& v) {
    if (v.isNull()) return QVariant();
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

double moneda4(const QVariant& v) { return v.isNull() ? 0.0 : std::round(v.toDouble() * 10000.0) / 10000.0; }

// The offer price and state of an article from its first tariff row: its
// offer when current, forced by OFERTA_WEB, or applied to novelties,
// featured and super offers as chosen; otherwise no offer (-1, state 0).
// ahora: the moment the run judges offers by.
void enlazarOferta(const Form& form, const ArticuloEnCurso& a, const FilaTarifa& primera, const QDateTime& ahora,
                   StagingRow& insert) {
    const QDateTime inicio = fechaOferta(primera.inicioOferta);
    const QDateTime fin = fechaOferta(primera.finOferta);
    const bool actual = (inicio.isNull() || ahora >= inicio) && !fin.isNull() && ahora <= fin;

    bool enOferta = actual || esUno(a.ofertaWeb);
    if (esUno(a.novedad) && form.cbOfertasNovedades.checked()) enOferta = true;
    if (esUno(a.destacado) && form.cbOfertasDestacados.checked()) enOferta = true;
    if (esUno(a.superoferta) && form.cbOfertasSuperOfertas.checked()) enOferta = true;

    if (!enOferta) {
        insert.bind(QStringLiteral("precio_oferta"), -1.0);
        insert.bind(QStringLiteral("estadoweb"), 0);
        return;
    }
    const double pvpOferta = moneda4(primera.pvpOferta);
    QVariant precio = 0.0;
    if (pvpOferta != 0.0) precio = pvpOferta;
    else if (preciosActivos(form)) precio = primera.importe;
    insert.bind(QStringLiteral("precio_oferta"), precio);
    insert.bind(QStringLiteral("estadoweb"), fin.isNull() ? 0 : 1);
}

// What every row of the article holds alike.
void enlazarArticulo(Form& form, const ErpQuery& row, const Columnas& c, StagingRow& insert) {
    insert.bind(QStringLiteral("codigo"), row.value(c.id));
    insert.bind(QStringLiteral("codigo_brivon"), row.value(c.codigo));
    // A NULL name stays NULL for the fitting, which gives it its line.
    const int nombre = form.rbNombreSi.checked() ? c.nombre : c.subtitulo;
    const QVariant nombreErp = opcional(row, nombre);
    insert.bind(QStringLiteral("nombre"),
                nombre >= 0 && nombreErp.isNull() ? QVariant() : QVariant(recortado(texto(row, nombre).toString())));
    insert.bind(QStringLiteral("modelo"), texto(row, form.rbPartNumberSi.checked() ? c.partnumber : c.subtitulo));
    // A prices-and-stock run reads no pictures.
    const QString imagen = c.imagen < 0 ? QString() : NombreImagenWeb(form, row.text(c.imagen));
    insert.bind(QStringLiteral("imagen_red"), imagen);
    insert.bind(QStringLiteral("imagen_amp"), imagen);
    const QVariant enFila = opcional(row, c.textoEnFila);
    insert.bind(QStringLiteral("texto"), !enFila.isNull() ? enFila.toString() : texto(row, c.texto));
    const QVariant stock = opcional(row, c.stock);
    insert.bind(QStringLiteral("cantidad"),
                stockActivo(form) ? QVariant(stock.isNull() ? 0.0 : stock.toDouble()) : QVariant(0.0));
    insert.bind(QStringLiteral("lenguaje"), form.IdIdioma.trimmed().toLongLong());
    const QVariant peso = row.value(c.peso);
    insert.bind(QStringLiteral("peso"), peso.isNull() ? 0.0 : peso.toDouble());
    insert.bind(QStringLiteral("estado"), constante(1));
    insert.bind(QStringLiteral("iva"), row.value(c.iva));
    insert.bind(QStringLiteral("fabricante"), row.value(c.fabricante));
    insert.bind(QStringLiteral("url"), QString(QLatin1String("")));
    insert.bind(QStringLiteral("familia"), row.value(c.familia));
    const QVariant gama = row.value(c.gama);
    insert.bind(QStringLiteral("gama"), form.cbGamas2.checked() && !gama.isNull() ? gama : QVariant(0));
    insert.bind(QStringLiteral("novedad_web"), row.value(c.novedad));
    insert.bind(QStringLiteral("destacados_web"), row.value(c.destacados));
    insert.bind(QStringLiteral("superofertas_web"), row.value(c.superofertas));
    insert.bind(QStringLiteral("OFERTA_WEB"), row.value(c.ofertaWeb));
}

// Default web tariff first (a tariff without the mark after the marked
// ones), then by tariff id, as the original select sorted them.
bool antes(const FilaTarifa& a, const FilaTarifa& b) {
    const bool nulaA = a.predeterminada.isNull(), nulaB = b.predeterminada.isNull();
    if (nulaA != nulaB) return nulaB;
    if (!nulaA) {
        const int pa = a.predeterminada.toInt(), pb = b.predeterminada.toInt();
        if (pa != pb) return pa > pb;
    }
    return a.tarifa.toLongLong() < b.tarifa.toLongLong();
}

// Once the article's last row is in: its first tariff row gives precio,
// tarifa and the offer, the following ones precio2/tarifa2 to precio10/tarifa10.
void enlazarTarifas(const Form& form, ArticuloEnCurso& a, const QDateTime& ahora, StagingRow& insert) {
    if (a.ordenar) std::stable_sort(a.filas.begin(), a.filas.end(), antes);
    if (a.filas.size() > size_t(kRanuras))
        throw Error(QStringLiteral("El artículo ") + a.codigo +
                    QStringLiteral(" tiene más de 10 precios de tarifa; la tienda admite 10 por producto."));
    const FilaTarifa& primera = a.filas.front();
    insert.bind(QStringLiteral("precio"), preciosActivos(form) ? primera.importe : QVariant(0.0));
    insert.bind(QStringLiteral("tarifa"), primera.tarifa);
    insert.bind(QStringLiteral("fecha_inicio"), fechaTexto(primera.inicioOferta));
    insert.bind(QStringLiteral("fecha_fin"), fechaTexto(primera.finOferta));
    enlazarOferta(form, a, primera, ahora, insert);
    for (int k = 2; k <= kRanuras; ++k) {
        const bool hay = size_t(k) <= a.filas.size();
        insert.bind(QStringLiteral("precio") + QString::number(k),
                    hay ? a.filas[size_t(k - 1)].importe : QVariant(0.0));
        insert.bind(QStringLiteral("tarifa") + QString::number(k), hay ? a.filas[size_t(k - 1)].tarifa : QVariant(-1));
    }
}

} // namespace

StagingLoad CargarArticulosWeb(Form& form, const QHash<qint64, QString>* ivasRechazados) {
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
    auto columnas = std::make_shared<Columnas>();
    // With every warehouse chosen and no stock read, the original select
    // repeats each tariff row once per warehouse: those copies are not
    // further tariffs.
    const bool copiasPorAlmacen = form.rbAlmacenes.checked() && !stockActivo(form);
    carga.mismoRegistro = [articulo, columnas](const ErpQuery& row) {
        columnas->leer(row);
        return row.value(columnas->id) == articulo->id;
    };
    carga.bind = [&form, articulo, columnas, copiasPorAlmacen](const ErpQuery& row, StagingRow& insert, int) {
        Columnas& c = *columnas;
        c.leer(row);
        const QVariant id = row.value(c.id);
        FilaTarifa fila{row.value(c.tarifa), opcional(row, c.predet), row.value(c.importe),
                        row.value(c.inicio), row.value(c.fin),        row.value(c.pvp)};
        if (id.isValid() && id == articulo->id) {
            if (copiasPorAlmacen && fila.tarifa == articulo->filas.back().tarifa) return;
            articulo->filas.push_back(std::move(fila));
            return;
        }
        *articulo = ArticuloEnCurso{id,
                                    row.text(c.codigo),
                                    c.nombre < 0 ? QString() : row.text(c.nombre).trimmed(),
                                    row.value(c.ofertaWeb),
                                    row.value(c.novedad),
                                    row.value(c.destacados),
                                    row.value(c.superofertas),
                                    {std::move(fila)},
                                    c.predet >= 0};
        enlazarArticulo(form, row, c, insert);
    };
    // Offers are judged by the moment the stage starts: reading the clock for
    // every article costs the time zone's lookup each time.
    carga.completar = [&form, articulo, ahora = form.clock().now()](StagingRow& insert) {
        enlazarTarifas(form, *articulo, ahora, insert);
    };
    carga.fallo = [articulo](const ErpQuery&) -> QString {
        return QStringLiteral("El artículo ") + articulo->codigo + QStringLiteral(" ha fallado");
    };
    carga.registro = [articulo](const ErpQuery&) -> QString {
        return QStringLiteral("El artículo ") + articulo->codigo +
               (articulo->nombre.isEmpty() ? QString()
                                           : QStringLiteral(" \"") + articulo->nombre + QStringLiteral("\""));
    };
    if (ivasRechazados && !ivasRechazados->isEmpty())
        carga.rechazo = [ivasRechazados](const StagingRow& fila) {
            const QVariant iva = fila.value(QStringLiteral("iva"));
            const auto it = iva.isNull() ? ivasRechazados->constEnd() : ivasRechazados->constFind(iva.toLongLong());
            return it == ivasRechazados->constEnd()
                       ? QString()
                       : QStringLiteral("su tipo de IVA %1 no ha llegado a la tienda").arg(*it);
        };
    // Values are fitted to the shop columns they end in; a record without its
    // key or family is left out.
    carga.destinos = {
        {s("codigo"), s("products.products_id"), QueEs::Clave},
        {s("codigo"), s("products_description.products_id"), QueEs::Clave},
        {s("familia"), s("products_to_categories.categories_id"), QueEs::Clave},
        {s("codigo"), s("products_to_categories.products_id"), QueEs::Clave},
        {s("codigo"), s("specials.products_id"), QueEs::Clave},
        {s("codigo_brivon"), s("products.products_codigo_brivon"), QueEs::Enlace},
        {s("nombre"), s("products_description.products_name")},
        {s("modelo"), s("products.products_model")},
        {s("imagen_red"), s("products.products_image"), QueEs::Valor, NombreSinFoto(form)},
        {s("descripcion"), s("products_description.products_description")},
        {s("precio"), s("products.products_price")},
        {s("cantidad"), s("products.products_quantity")},
        {s("peso"), s("products.products_weight")},
        {s("iva"), s("products.products_tax_class_id"), QueEs::Enlace},
        {s("fabricante"), s("products.manufacturers_id"), QueEs::Enlace},
        {s("gama"), s("products.brand_id"), QueEs::Enlace},
        {s("lenguaje"), s("products_description.language_id"), QueEs::Enlace},
        {s("url"), s("products_description.products_url")},
        {s("estado"), s("products.products_status")},
        {s("precio_oferta"), s("specials.specials_new_products_price")},
        {s("fecha_inicio"), s("specials.specials_date_added")},
        {s("fecha_fin"), s("specials.expires_date")},
        {s("estadoweb"), s("specials.status")},
        {s("novedad_web"), s("specials.novedad_web")},
        {s("destacados_web"), s("specials.destacados_web")},
        {s("superofertas_web"), s("specials.superofertas_web")},
        {s("OFERTA_WEB"), s("specials.oferta_web")},
        // A value's line names the last of its columns: the product's own.
        {s("novedad_web"), s("products.novedad")},
        {s("destacados_web"), s("products.destacado")},
    };
    for (int k = 2; k <= kRanuras; ++k)
        carga.destinos.push_back(
            {s("precio") + QString::number(k), s("products.products_price_") + QString::number(k)});
    carga.prefijoProgreso = QStringLiteral("Artículo ");
    carga.total = [](Form& f) { return totalArticulos(f); };
    return carga;
}

} // namespace brivon
