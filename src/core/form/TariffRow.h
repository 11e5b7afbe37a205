#pragma once
// One row of the ERP tariffs list shown in the grid dbGridTarifas.
#include <QString>
#include <QVariant>

namespace brivon {

struct TariffRow {
    qint64 id = 0;      // IDTARIFAS, the key (hidden)
    QString codigo;     // read-only
    QString nombre;     // read-only
    QVariant usoWeb;    // USO_WEB: 1 "Si", 0 or NULL "No", anything else shows empty
    QVariant predetWeb; // PREDET_WEB, the same
};

} // namespace brivon
