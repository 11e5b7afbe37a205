/*
 * Drives the form's progress display for one run: the constructor notes how many log lines came
 * before it, iniciarEtapa restarts Unidades for each stage, and avanzar steps Procesos and
 * Unidades together.
 */
#include "staging/TransferContext.h"

#include "form/Form.h"

namespace brivon {

TransferContext::TransferContext(Form& f) : form(f), lineasRegistroPrevias(f.mmErrLog.lines().size()) {}

void TransferContext::iniciarEtapa(const QString& proceso, std::optional<int> unidadesMax, int etapa) {
    form.lblproceso.setText(proceso);
    form.Unidades.setPosition(0);
    if (unidadesMax) form.Unidades.setMaximum(*unidadesMax);
    form.ui().processEvents();
    EtapaTraspaso = etapa;
}

void TransferContext::avanzar() {
    form.Procesos.setPosition(form.Procesos.position() + 1);
    form.Unidades.setPosition(form.Unidades.position() + 1);
    form.ui().processEvents();
}

} // namespace brivon
