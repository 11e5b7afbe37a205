#pragma once
// The shop's picture reference of an ERP picture path.
#include <QString>

namespace brivon {

class Form;

inline const QString kSinFoto = QStringLiteral("sinfoto.jpg");

// Quotes removed; an empty path or a missing file gives the placeholder;
// otherwise the ERP image root (edImgBrivon, by its length only) is cut off.
// Separators become "/" and the FTP sub-folder (edFtpImg) goes in front.
QString NombreImagenWeb(const Form& form, const QString& rutaErp);

} // namespace brivon
