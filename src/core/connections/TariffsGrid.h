#pragma once
// The editable ERP tariffs list: which tariffs go to the web and which one is
// the default. "Si" and "No" stand for 1 and 0.
#include <QString>
#include <QVariant>

namespace brivon {

class Form;

// 1 shows "Si", 0 or no value "No", anything else an empty cell.
QString tariffFlagText(const QVariant& value);
// "Si" gives 1, "No" 0; any other text leaves the value as it was.
QVariant tariffFlagFromText(const QVariant& current, const QString& text);

void openTariffs(Form& form);
void closeTariffs(Form& form);
// Posts an edit of the "Web" (USO_WEB) or "Predet" (PREDET_WEB) cell of a row to
// the ERP inside its transaction, then reads the row again.
void editTariffFlag(Form& form, int row, const QString& column, const QString& text);

} // namespace brivon
