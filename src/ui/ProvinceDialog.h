#pragma once
// The "Provincia" dialog: the shop's zones in a read-only list, one row chosen.
#include <QStringList>

class QWidget;

namespace brivon {

// The chosen row, or -1 when the dialog was closed without a selection.
int runProvinceDialog(QWidget* parent, const QStringList& zoneNames);

} // namespace brivon
