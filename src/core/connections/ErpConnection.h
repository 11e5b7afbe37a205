#pragma once
// Connecting to and disconnecting from the ERP database, choosing its file,
// and filling the selector lists with the stored selections shown by name.
#include <QString>
#include <QStringList>

namespace brivon {

class Form;

// The ERP tables the program reads and writes: their text columns decide the
// connection's character set.
const QStringList& erpTablesRead();

// "\\SERVER\path" becomes "SERVER:path"; every other text is used unchanged.
QString erpDatabaseName(const QString& text);
void btConectarBrivonClick(Form& form, const QString& sender);
void btDesconBrivonClick(Form& form, const QString& sender);
void btBrivonClick(Form& form);

void registerErpConnection(Form& form);

} // namespace brivon
