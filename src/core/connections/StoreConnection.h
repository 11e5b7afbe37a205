#pragma once
// Connecting to and disconnecting from the shop's MySQL database.
#include <QString>

namespace brivon {

class Form;
struct StoreParams;

// The connection parameters as the four boxes of "Cfg. conexión" give them.
StoreParams storeParamsFromForm(const Form& form);
void btConectarMyClick(Form& form, const QString& sender);
void btDesconMyClick(Form& form, const QString& sender);
// The language picked in the grid becomes the language of the uploaded texts.
void dbGIdiomaExit(Form& form);
// Keeps IdIdioma on one of the shop's languages listed by the last connect:
// the one it names when the shop has it, else the first by sort order.
void keepShopLanguage(Form& form);

} // namespace brivon
