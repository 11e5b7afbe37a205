#include "catalogue/ImageNames.h"

#include "form/Form.h"

#include <QFileInfo>

namespace brivon {

QString NombreImagenWeb(const Form& form, const QString& rutaErp) {
    QString ruta = rutaErp;
    ruta.remove(QLatin1Char('"'));
    // The ERP runs on Windows: its paths may use either separator.
    QString relativa;
    if (ruta.isEmpty() || !QFileInfo(QString(ruta).replace(QLatin1Char('\\'), QLatin1Char('/'))).isFile())
        relativa = kSinFoto;
    else
        relativa = ruta.mid(form.edImgBrivon.text().size());
    relativa.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return form.edFtpImg.text() + relativa;
}

} // namespace brivon
