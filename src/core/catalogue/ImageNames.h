#pragma once
// The shop's picture reference of an ERP picture path.
#include <QString>

namespace brivon {

class Form;

inline const QString kSinFoto = QStringLiteral("sinfoto.jpg");

// Quotes removed; an empty path or a missing file gives the placeholder;
// otherwise the ERP image root (edImgBrivon) is cut off. Separators become
// "/" and the FTP sub-folder (edFtpImg) goes in front. A path outside the
// image root, or with a ".." step, would name a file outside the shop's
// picture folder: it gets the placeholder and a line in the error log.
QString NombreImagenWeb(Form& form, const QString& rutaErp);

// Whether the ERP path lies under the image root (separators and case aside;
// an empty root holds everything) and climbs no folder with "..".
bool rutaDentroDeRaiz(const QString& ruta, const QString& raiz);

} // namespace brivon
