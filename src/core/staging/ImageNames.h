#pragma once
// The shop's picture reference of an ERP picture path.
#include <QString>

#include <optional>

namespace brivon {

class Form;

inline const QString kSinFoto = QStringLiteral("sinfoto.jpg");

// Quotes removed; an empty path or a missing file gives the placeholder;
// otherwise the ERP image root (edImgBrivon) is cut off. Separators become
// "/" and the FTP sub-folder (edFtpImg) goes in front. A path outside the
// image root, or with a ".." step, would name a file outside the shop's
// picture folder: it gets the placeholder and a line in the error log.
QString NombreImagenWeb(Form& form, const QString& rutaErp);

// The one rule for the part of an ERP picture path below the image root,
// used both for the name the shop stores and for the file that is sent: the
// path relative to the root, with "/" separators, whether or not the root
// was typed with its last separator (either kind; case aside; an empty root
// holds everything). None when the path lies outside the root or a part of
// it would leave the shop's picture folder (see partesSeguras).
std::optional<QString> rutaBajoRaiz(const QString& ruta, const QString& raiz);

// The FTP sub-folder (edFtpImg) as the front of a stored picture name: no
// leading slash, one trailing slash, like the folder the upload sends to.
QString prefijoImagenWeb(const QString& subcarpeta);

// The stored name of the placeholder picture.
QString NombreSinFoto(const Form& form);

} // namespace brivon
