/*
 * Gathers each article's additional pictures from the ERP into one staging row of six slots, then
 * copies those slots onto the shop's products. The loader's callbacks share one ArticuloEnCurso.
 * bind starts a fresh row when the article changes, mismoRegistro compares each row's article with
 * the one bind last started, and the failure and record texts name that article rather than the
 * row in hand. The stage runs the staging, the merge and the staging drop in that order.
 */
#include "catalogue/AdditionalPicturesStage.h"

#include "form/Form.h"
#include "staging/ImageNames.h"
#include "catalogue/PictureSelects.h"
#include "staging/TransferContext.h"
#include "clients/erp/ErpQuery.h"

#include <memory>

namespace brivon {

namespace {

// Slot count. It has to match the six imagenN columns in the insert, in the merge and in
// products_subimage1 ... 6.
constexpr int kHuecos = 6;

QString hueco(int n) { return QStringLiteral("imagen") + QString::number(n); }

// The article whose pictures are being gathered and how many it has so far.
struct ArticuloEnCurso {
    QVariant articulo;
    QString codigo;
    QString nombre;
    int imagenes = 0;
};

} // namespace

void CrearArticulosImagenesWeb(Form& form) { crearStaging(form, kArticulosImagenesWeb); }

StagingLoad CargarArticulosImagenesWeb(Form& form) {
    auto actual = std::make_shared<ArticuloEnCurso>();
    StagingLoad carga;
    carga.insert = QStringLiteral(
        "insert into articulosimagenesweb (imagen1,imagen2,imagen3,imagen4,imagen5,imagen6,articulo) values "
        "(:imagen1,:imagen2,:imagen3,:imagen4,:imagen5,:imagen6,:articulo)");
    carga.mismoRegistro = [actual](const ErpQuery& row) {
        return row.value(QStringLiteral("articulo")) == actual->articulo;
    };
    carga.bind = [&form, actual](const ErpQuery& row, StagingRow& fila, int) {
        const QVariant articulo = row.value(QStringLiteral("articulo"));
        // The zero count also starts a record on the very first row, where the stored article is
        // still an empty QVariant.
        if (actual->imagenes == 0 || articulo != actual->articulo) {
            *actual = {articulo, row.text(QStringLiteral("codigo")), row.text(QStringLiteral("nombre")), 0};
            for (int n = 1; n <= kHuecos; ++n) fila.bind(hueco(n), QString());
            fila.bind(QStringLiteral("articulo"), articulo);
        }
        // The count rises before the check. An article with eight pictures fills imagen1 ...
        // imagen6 from its first six rows, and rows seven and eight only raise the count to 7 and
        // 8.
        if (++actual->imagenes > kHuecos) return;
        fila.bind(hueco(actual->imagenes), NombreImagenWeb(form, row.text(QStringLiteral("IMAGEN_REDUCIDA_WEB"))));
    };
    carga.fallo = [actual](const ErpQuery&) -> QString {
        return QStringLiteral("La imagen adicional del artículo ") + actual->codigo + QStringLiteral(" ha fallado");
    };
    carga.registro = [actual](const ErpQuery&) -> QString {
        return QStringLiteral("El artículo ") + actual->codigo + QStringLiteral(" \"") + actual->nombre +
               QStringLiteral("\"");
    };
    carga.destinos = {{QStringLiteral("articulo"), QStringLiteral("products.products_id"), QueEs::Clave}};
    for (int n = 1; n <= kHuecos; ++n)
        carga.destinos.push_back({hueco(n), QStringLiteral("products.products_subimage") + QString::number(n)});
    return carga;
}

void ActualizarSubimagenes(TransferContext& ctx) {
    // Slots holding sinfoto.jpg become NULL, while slots left empty by bind are written as empty
    // text.
    ctx.counters.ImagenesAdicionalesActualizadas = ejecutarMerge(
        ctx.form,
        QStringLiteral(
            "update products,articulosimagenesweb set products_subimage1=if(imagen1<>\"sinfoto.jpg\",imagen1,null), "
            "products_subimage2=if(imagen2<>\"sinfoto.jpg\",imagen2,null), "
            "products_subimage3=if(imagen3<>\"sinfoto.jpg\",imagen3,null), "
            "products_subimage4=if(imagen4<>\"sinfoto.jpg\",imagen4,null), "
            "products_subimage5=if(imagen5<>\"sinfoto.jpg\",imagen5,null), "
            "products_subimage6=if(imagen6<>\"sinfoto.jpg\",imagen6,null) where "
            "articulosimagenesweb.articulo=products.products_id"));
}

void etapaImagenesAdicionales(TransferContext& ctx) {
    Form& form = ctx.form;
    ctx.iniciarEtapa(QStringLiteral("Imágenes Adicionales de Artículos"), 1, 8);
    ejecutarStaging(form, {ConsultaImagenesAdicionales, CrearArticulosImagenesWeb, CargarArticulosImagenesWeb(form)});
    ActualizarSubimagenes(ctx);
    borrarStaging(form, {&kArticulosImagenesWeb});
    ctx.avanzar();
}

} // namespace brivon
