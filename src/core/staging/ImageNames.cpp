/*
 * Turns an ERP picture path into the name the shop stores. The file must exist where
 * rutaLocalImagen looks for it, the part below edImgBrivon is kept through rutaBajoRaiz, and the
 * edFtpImg prefix goes in front. Anything else becomes kSinFoto.
 */
#include "staging/ImageNames.h"

#include "form/Form.h"
#include "staging/PicturePaths.h"

#include <QFileInfo>

namespace brivon {

namespace {
// The ERP runs on Windows: its paths may use either separator.
QString conBarras(QString ruta) { return ruta.replace(QLatin1Char('\\'), QLatin1Char('/')); }
} // namespace

// Example: ruta "C:\Img\a\b.jpg" with raiz "c:/img" gives base "c:/img/", which matches without
// regard to case. partesSeguras then checks "a/b.jpg", and its parts are joined with "/". An empty
// root stays empty and matches every path.
std::optional<QString> rutaBajoRaiz(const QString& ruta, const QString& raiz) {
    const QString r = conBarras(ruta);
    QString base = conBarras(raiz);
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    if (!r.startsWith(base, Qt::CaseInsensitive)) return std::nullopt;
    const auto partes = partesSeguras(r.mid(base.size()));
    if (!partes) return std::nullopt;
    return partes->join(QLatin1Char('/'));
}

QString prefijoImagenWeb(const QString& subcarpeta) {
    QString p = conBarras(subcarpeta);
    while (p.startsWith(QLatin1Char('/'))) p.remove(0, 1);
    // "\fotos" becomes "fotos/". An empty sub-folder stays empty, so the name carries no folder.
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}

QString NombreSinFoto(const Form& form) { return prefijoImagenWeb(form.edFtpImg.text()) + kSinFoto; }

QString NombreImagenWeb(Form& form, const QString& rutaErp) {
    QString ruta = rutaErp;
    ruta.remove(QLatin1Char('"'));
    const QString raiz = form.edImgBrivon.text();
    QString relativa = kSinFoto;
    // The file is found by the rule of PicturePaths.
    if (!ruta.isEmpty() && QFileInfo(rutaLocalImagen(form, ruta)).isFile()) {
        if (const auto bajoRaiz = rutaBajoRaiz(ruta, raiz)) {
            relativa = *bajoRaiz;
        } else {
            // Only an existing file outside the root is logged. An empty path or a missing file
            // falls to kSinFoto without a log line.
            form.mmErrLog.addLine(QStringLiteral("La imagen ") + ruta +
                                  QStringLiteral(" está fuera de la carpeta de imágenes ") + raiz +
                                  QStringLiteral("; se usa ") + kSinFoto);
        }
    }
    return prefijoImagenWeb(form.edFtpImg.text()) + relativa;
}

} // namespace brivon
