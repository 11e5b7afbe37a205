#pragma once
// Tax classes: the ERP VAT types of the selected articles into the shop's
// tax_class and tax_rates. ivaweb stays until the products stage is over.
#include "staging/StageRunner.h"

#include <QHash>

namespace brivon {

class Form;
struct TransferContext;

QString ConsultaTiposIVA(const Form& form);
void CrearIvaWeb(Form& form);
// rechazados: where the VAT types left out are noted (id, code).
StagingLoad CargarIvaWeb(QHash<qint64, QString>* rechazados = nullptr);
void ActualizarTaxClass(TransferContext& ctx);

void etapaTiposIva(TransferContext& ctx);

} // namespace brivon
