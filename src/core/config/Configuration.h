#pragma once
// Loading and saving tconfig.ini and its two side files.
#include <QString>
#include <QStringList>
#include <functional>

namespace brivon {

class Form;

inline const QString kConfigFileName = QStringLiteral("tconfig.ini");
inline const QString kFiltroIni = QStringLiteral("Ficheros INI|*.ini");
inline const QString kMsgGuardado = QStringLiteral("La configuración ha sido guarda con éxito.");
inline const QString kMsgNoGuardado = QStringLiteral("No se ha podido guardar la configuración.");
inline const QString kMsgNoGuardadoEn = QStringLiteral("No se ha podido guardar la configuración en:\r");

// Sets RutaConfig, RutaPortes and RutaFormatos to the files in the program's folder.
void setDefaultConfigPaths(Form& form);
// Fills every control and field from RutaConfig and the two side files.
void CargarConfiguracion(Form& form);
// Writes the connection, module, FTP, ERP and general keys to the file;
// false (after the message) when a key could not be written.
bool GuardarConfiguracion(Form& form, const QString& path);
// The last update's moment into the pickers and into every file in use.
void GuardarFechaActualizacion(Form& form);

// The configuration files a save reaches: tconfig.ini beside the program and,
// after "Recuperar config.", the recovered file too.
QStringList filesInUse(const Form& form);
// Calls `write` on each file in use until one fails (write shows why); a
// failure message shown meanwhile through this module also names the files
// already written. True when every file was written.
bool saveInFilesInUse(Form& form, const std::function<bool(const QString& path)>& write);
// "No se ha podido guardar la configuración en:" the file and why.
void showSaveFailure(Form& form, const QString& path, const QString& why);

void btGuardarClick(Form& form);
void btGuardar_CargaClick(Form& form);
void btGuardTempoClick(Form& form);
void btGuardTempo2Click(Form& form);
void btRecuConfigClick(Form& form);
void btGuardPortesClick(Form& form);
void btForObsClick(Form& form);

void registerConfiguration(Form& form);

} // namespace brivon
