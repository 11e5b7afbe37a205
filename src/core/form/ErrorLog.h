#pragma once
// The two error-log files in the program's folder and their viewer links.
#include <QString>

namespace brivon {

class Form;

inline const QString kErrorLogFile = QStringLiteral("Errores_Varmeta.log");
inline const QString kScriptsErrorLogFile = QStringLiteral("Errores_Varmeta_scripts.log");
inline const QString kOrdersErrorLogFile = QStringLiteral("Errores_Varmeta_pedidos.log");

// A message as one line of a log: line breaks become spaces, carriage returns go.
QString logLine(QString text);
// Writes the whole of mmErrLog to the file, replacing it (one line each, CR LF).
void saveErrorLog(Form& form, const QString& fileName);
// Opens the log in the desktop's text viewer; reports nothing when that fails.
void openErrorLog(Form& form, const QString& fileName);

void registerErrorLog(Form& form);

} // namespace brivon
