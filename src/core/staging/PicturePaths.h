#pragma once
// ERP picture paths are written on Windows ("C:\BrivonSQL\Fotos\x.jpg",
// "\\server\share\x.jpg"). Here such a path names a file once its
// backslashes are read as slashes; a path that is then relative (a drive
// letter such as "C:/...") is taken from the program's folder, like the
// program's own files, so a link named "C:" there (or a share mounted at
// "/server/share") makes the ERP's paths reachable unchanged.
#include <QString>
#include <QStringList>
#include <optional>

namespace brivon {

class Form;

// The local file an ERP picture path (double quotes already removed) names.
QString rutaLocalImagen(const Form& form, const QString& ruta);

// Index of the last folder separator of a path (either kind), -1 when none.
qsizetype ultimoSeparador(const QString& ruta);

// The folders and the file name of a path relative to the picture root;
// both separators count. Empty when a part would leave the shop's picture
// folder: "..", ".", an empty folder name (a path that starts with a
// separator or holds two in a row), or a control character.
std::optional<QStringList> partesSeguras(const QString& relativa);

} // namespace brivon
