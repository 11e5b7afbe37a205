#pragma once
// "Aceptar" on the page "Cfg. OsCommerce": the fourteen initial settings of a
// fresh shop, written in one shop transaction, and the choices kept in the
// configuration file.
#include <QString>
#include <QStringList>

namespace brivon {

class Form;

// The choice of one setting: the values the configuration file keeps.
enum class CfgOscChoice { Si = 0, No = 1, SinCambios = 2 };

// The label of setting n (1 to 14) as the page shows it.
QString preconfigurationLabel(int setting);

// The statements of one setting for a choice, in their order. The store zone
// (setting 2) takes the zone id chosen in the province dialog.
QStringList preconfigurationStatements(int setting, CfgOscChoice choice, const QString& storeZoneId = {});
// The choice of each of the fourteen settings as the radio buttons hold it.
QList<CfgOscChoice> cfgOscChoices(Form& form);

// Writes the fourteen choices to section CfgOsc; false (after the message)
// when the file could not be written.
bool GuardarCfgOsc(Form& form);
void btAceptarClick(Form& form);

void registerStorePreconfiguration(Form& form);

} // namespace brivon
