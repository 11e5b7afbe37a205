#pragma once
// "Scripts OsC": the columns and tables that the uploads need in the shop's schema.
#include <QStringList>

namespace brivon {

class Form;

// The statements in the order they run; with a multi-tariff module the three
// customer-group statements are included.
QStringList schemaStatements(bool multiTariffModule);
void btnScriptsOsCClick(Form& form);

void registerSchemaScripts(Form& form);

} // namespace brivon
