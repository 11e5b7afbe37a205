/*
 * Turns an ERP picture path into the shop's picture reference and answers the test NombreImagenWeb
 * uses to keep that reference under the ERP image root.
 */
#include "catalogue/ImageNames.h"

#include "form/Form.h"
#include "catalogue/PicturePaths.h"

#include <QFileInfo>

namespace brivon {

namespace {
// The ERP runs on Windows: its paths may use either separator.
QString conBarras(QString ruta) { return ruta.replace(QLatin1Char('\\'), QLatin1Char('/')); }
} // namespace

// Splitting after conBarras catches ".." in either separator, so "Img\..\x.jpg" fails as well as
// "Img/../x.jpg"; trimmed() also catches " .. ".
bool rutaDentroDeRaiz(const QString& ruta, const QString& raiz) {
    const QString r = conBarras(ruta);
    for (const QString& paso : r.split(QLatin1Char('/')))
        if (paso.trimmed() == QLatin1String("..")) return false;
    return r.startsWith(conBarras(raiz), Qt::CaseInsensitive);
}

QString NombreImagenWeb(Form& form, const QString& rutaErp) {
    QString ruta = rutaErp;
    ruta.remove(QLatin1Char('"'));
    const QString raiz = form.edImgBrivon.text();
    QString relativa;
    // The file is found by the rule of PicturePaths.
    if (ruta.isEmpty() || !QFileInfo(rutaLocalImagen(form, ruta)).isFile()) {
        relativa = kSinFoto;
    } else if (!rutaDentroDeRaiz(ruta, raiz)) {
        form.mmErrLog.addLine(QStringLiteral("La imagen ") + ruta + QStringLiteral(" está fuera de la carpeta de imágenes ") +
                              raiz + QStringLiteral("; se usa ") + kSinFoto);
        relativa = kSinFoto;
    } else {
        // conBarras keeps the length, so cutting raiz.size() characters is exact: root "C:\Img\"
        // and path "C:\Img\a\b.jpg" leave "a\b.jpg", which becomes "a/b.jpg" below.
        relativa = ruta.mid(raiz.size());
    }
    relativa.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // With edFtpImg "fotos/" the result is "fotos/a/b.jpg", or "fotos/sinfoto.jpg" for the
    // placeholder.
    return form.edFtpImg.text() + relativa;
}

} // namespace brivon
