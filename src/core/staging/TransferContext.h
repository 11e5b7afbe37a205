#pragma once
// What the stages of one transfer run share besides the form: the run
// counters, the stage under way and the progress of the two gauges.
#include "form/PreviewList.h"
#include "staging/TransferCounters.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace brivon {

class Form;
struct ListadosFtp;

struct TransferContext {
    explicit TransferContext(Form& f);

    // A stage starts: its caption, Unidades back to 0 (with a new maximum when
    // given), a repaint, and the stage number that picks the error message.
    void iniciarEtapa(const QString& proceso, std::optional<int> unidadesMax, int etapa);
    // Procesos and Unidades advance by one and the window repaints.
    void avanzar();

    Form& form;
    TransferCounters counters;
    int EtapaTraspaso = 0;
    // The remote folders the picture upload has listed, kept for the whole run.
    std::shared_ptr<ListadosFtp> listadosFtp;
    // A preview: the picture upload lists here what it would send, and sends
    // nothing and makes no folder.
    VistaPrevia* imagenesPorEnviar = nullptr;
    // The lines mmErrLog held when the run began; the run's own follow them.
    qsizetype lineasRegistroPrevias = 0;
    // The ERP's VAT types (id, code) that the shop did not get in this run:
    // their articles are left out too, never sold at another class's rate.
    QHash<qint64, QString> ivasRechazados;
};

} // namespace brivon
