/*
 * Drives the two transfer timers from tick(). Timer1 and Timer3 start runs, Timer2 and Timer4
 * redraw their countdowns each second, and TimerEspera holds back a run that fell due while the
 * other was running. A switch click validates the box, arms the run and countdown slots and locks
 * the options. A run disables its own slots, presses the form's buttons, lets afterRun defer the
 * other timer, cleans up and re-arms by applying the switch again. The form's
 * Temporizador1EnCurso, Temporizador2EnCurso and UltimoTemporizador are the shared state that
 * decides who waits and who runs next.
 */
#include "scheduler/Timers.h"

#include "form/Form.h"
#include "form/HistoryClose.h"
#include "scheduler/Countdown.h"
#include "util/Errors.h"

#include <tuple>

namespace brivon {

namespace {

const QString kIntervaloIncorrecto = QStringLiteral("El intervalo en minutos no se ha introducido correctamente.");
const QString kBannerActivo = QStringLiteral("Temporizador activado. Pulse de nuevo para desactivar.");
const QString kBannerInactivo = QStringLiteral("Discriminantes y transportes desactivados, conecte para activar.");
const QString kCeroCuenta = QStringLiteral("00:00");
const QString kReactivado = QStringLiteral("Temporizador reactivado tras el error.");

} // namespace

// What differs between the two switches.
struct Timers::Switch {
    Control& toggle;
    Control& interval;
    TimerSlot& run;
    TimerSlot& countdown;
    // The form's millisecond counter for this switch's countdown, which countDown rewrites on each
    // redraw.
    qint32& remaining;
    Control& state;
    Control& countdownLabel;
    // The box text last accepted, which cleanUp puts back after the boxes are reloaded.
    QString& armed;
};

Timers::Timers(Form& form) : form_(form) {}

void Timers::stopAll() {
    const QDateTime now = form_.clock().now();
    // Only the slots are switched off; the check boxes and the rest of the form are left as they
    // are.
    for (TimerSlot* t : {&Timer1, &Timer2, &Timer3, &Timer4, &TimerEspera}) t->setEnabled(false, now);
    waitRequested_ = false;
}

bool Timers::stopping() {
    // The answer latches: once true, stopRequested is not asked again and every later call returns
    // true.
    if (!stopped_ && stopRequested && stopRequested()) stopped_ = true;
    return stopped_;
}

bool Timers::runUnderWay() const { return form_.Temporizador1EnCurso || form_.Temporizador2EnCurso; }

void Timers::tick() {
    // Each check reads the clock again: a run fired by one of them takes its time.
    if (Timer1.due(form_.clock().now())) Timer1Timer();
    if (Timer2.due(form_.clock().now())) Timer2Timer();
    if (Timer3.due(form_.clock().now())) Timer3Timer();
    if (Timer4.due(form_.clock().now())) Timer4Timer();
    if (TimerEspera.due(form_.clock().now())) TimerEsperaTimer();
}

void Timers::applySwitch(const Switch& s) {
    // A bad interval shows the message and changes nothing else, even though the toggle's checked
    // state has already flipped.
    const auto interval = intervaloMilisegundos(s.interval.text());
    if (!interval) {
        form_.showMessage(kIntervaloIncorrecto);
        return;
    }
    form_.click(QStringLiteral("btOpciones"));
    s.countdownLabel.setText(QString());
    const QDateTime now = form_.clock().now();
    // The run gets a fresh period, and the countdown starts full from the same moment.
    s.run.setInterval(*interval, now);
    s.remaining = *interval;
    s.armed = s.interval.text();

    const bool on = s.toggle.checked();
    s.interval.setEnabled(!on);
    s.state.setVisible(on);
    s.countdownLabel.setVisible(on);
    s.run.setEnabled(on, now);

    // "none" means both switches are off; only then are connecting everything, leaving and the
    // transfer-mode choices open again.
    const bool none = !form_.cbTempo.checked() && !form_.cbTempo2.checked();
    form_.btConectarTodo.setEnabled(none);
    form_.GroupBox11.setEnabled(!form_.cbTempo.checked());
    form_.GroupBox21.setEnabled(!form_.cbTempo2.checked());
    form_.btSalir.setEnabled(none);
    form_.rbTraspasarTodo2.setEnabled(none);
    form_.rbTraspasarPorFecha2.setEnabled(none);
    form_.lblConOpciones.setText(none ? kBannerInactivo : kBannerActivo);
    // The countdown slot ticks every 1000 ms and redraws through Timer2Timer or Timer4Timer.
    s.countdown.setEnabled(on, now);
}

void Timers::cbTempoClick() {
    applySwitch({form_.cbTempo, form_.edTempo, Timer1, Timer2, form_.RestanteTemporizador1, form_.lblTempo,
                 form_.lblTempMin, armedInterval1_});
}

void Timers::cbTempo2Click() {
    applySwitch({form_.cbTempo2, form_.edTempo2, Timer3, Timer4, form_.RestanteTemporizador2, form_.lblTempo2,
                 form_.lblTemp2Min, armedInterval2_});
}

// The countdown goes down by whole seconds from the interval, and by the
// clock rather than by its own ticks: a tick that could not be delivered
// (during a long run) costs it nothing.
void Timers::countDown(const TimerSlot& run, qint32& remaining, Control& label) {
    // When the run is off, elapsed is the whole interval. Integer division drops partial seconds:
    // with interval 90000 and 88700 left, elapsed 1300 counts as 1000, so 89000 shows "00:01:29".
    const qint64 elapsed = run.enabled() ? run.interval() - run.remaining(form_.clock().now()) : run.interval();
    remaining = static_cast<qint32>(run.interval() - elapsed / 1000 * 1000);
    label.setText(textoCuentaAtras(remaining));
}

void Timers::Timer2Timer() { countDown(Timer1, form_.RestanteTemporizador1, form_.lblTempMin); }
void Timers::Timer4Timer() { countDown(Timer3, form_.RestanteTemporizador2, form_.lblTemp2Min); }

bool Timers::runProcesses(const QString& origin, bool timer1) {
    RunHistory& history = form_.history();
    // The history entry opened here is closed by closeRunInHistory whether or not the processes
    // failed.
    history.begin(origin, form_.clock().now());
    // Said of this run's transfer only, not of an earlier run's.
    form_.TraspasoIncompleto = false;
    bool ok = true;
    try {
        // Disconnecting first makes every run start from a fresh connection.
        form_.click(QStringLiteral("btDesconectarTodo"));
        form_.click(QStringLiteral("btConectarTodo"));
        if (timer1) {
            // The pressed option buttons choose the processes. Timer 1 may add orders, customers
            // and articles around the transfer; timer 2 sends articles only for price or stock.
            if (form_.btOpcPed.down()) {
                form_.click(QStringLiteral("btPedidos"));
                form_.click(QStringLiteral("btDescPed"));
            }
            form_.click(QStringLiteral("btTraspaso"));
            if (form_.btOpcCli.down()) form_.click(QStringLiteral("btCliWeb"));
            if (form_.btOpcArt.down()) form_.click(QStringLiteral("btArtWeb"));
        } else {
            if (form_.btOpcPed2.down()) {
                form_.click(QStringLiteral("btPedidos"));
                form_.click(QStringLiteral("btDescPed"));
            }
            form_.click(QStringLiteral("btTraspaso"));
            if (form_.btOpcPre.down() || form_.btOpcSto.down()) form_.click(QStringLiteral("btArtWeb"));
        }
    } catch (const std::exception& e) {
        // Only std::exception is caught here; the failure is recorded in the history and shown,
        // and the run stops at the failing click.
        ok = false;
        const QString text = errorText(e);
        history.failed(text);
        form_.showStandardError(text);
    }
    if (!ok && rearmAfterFailure_ && !stopping()) history.note(kReactivado);
    // The flag is never cleared, so one failed or incomplete run marks the whole session.
    if (!ok || history.hasError() || form_.TraspasoIncompleto) anyRunFailed_ = true;
    closeRunInHistory(form_);
    return ok;
}

void Timers::afterRun(TimerSlot& other, void (Timers::*otherFires)()) {
    if (stopping()) return;
    // Still marked as under way: the other timer asks to wait.
    if (other.due(form_.clock().now())) (this->*otherFires)();
}

// Whatever the run did: disconnected and back on the options page. A failure
// here is shown and does not stop the clean-up.
void Timers::cleanUp() {
    // Each click is guarded on its own, so a failing disconnect still lets the options page be
    // shown.
    form_.runGuarded([this] { form_.click(QStringLiteral("btDesconectarTodo")); });
    form_.runGuarded([this] { form_.click(QStringLiteral("btOpciones")); });
    // "Conectar todo" reloaded the interval boxes from the file: a switched-on
    // timer keeps the interval it was armed with, and its box shows it.
    for (auto [toggle, box, armed] : {std::tuple{&form_.cbTempo, &form_.edTempo, &armedInterval1_},
                                      std::tuple{&form_.cbTempo2, &form_.edTempo2, &armedInterval2_}}) {
        // A switched-off timer, or one never armed, keeps what the reload put in its box.
        if (!toggle->checked() || armed->isEmpty()) continue;
        box->setText(*armed);
        box->setEnabled(false);
    }
}

void Timers::Timer1Timer() {
    const QDateTime now = form_.clock().now();
    // The countdown reads zero, and both of this timer's slots stop so that neither fires during
    // the run.
    form_.lblTempMin.setText(kCeroCuenta);
    Timer1.setEnabled(false, now);
    Timer2.setEnabled(false, now);
    // The other timer is running: TimerEspera retries each second. UltimoTemporizador still names
    // the other timer, so the wait later calls this handler.
    if (form_.Temporizador2EnCurso) {
        TimerEspera.setEnabled(true, now);
        waitRequested_ = true;
        return;
    }
    if (stopping()) return;
    // Recorded before the run, so that a wait armed by the other timer during it resumes timer 2.
    form_.UltimoTemporizador = 1;
    form_.Temporizador1EnCurso = true;
    const bool ok = runProcesses(QStringLiteral("Temporizador 1"), true);
    // Called while Temporizador1EnCurso is still true, so a due Timer3 only arms the wait instead
    // of starting a run inside this one.
    afterRun(Timer3, &Timers::Timer3Timer);
    form_.Temporizador1EnCurso = false;
    cleanUp();
    // A failed run leaves the timer off unless failures re-arm, and a stop leaves it off in every
    // case.
    if ((!ok && !rearmAfterFailure_) || stopping()) return;
    Timer1.setEnabled(true, form_.clock().now());
    Timer2.setEnabled(true, form_.clock().now());
    // Applying the switch again re-reads the box that cleanUp restored, resets both periods and
    // refills the countdown.
    form_.runGuarded([this] { cbTempoClick(); });
}

void Timers::Timer3Timer() {
    const QDateTime now = form_.clock().now();
    form_.lblTemp2Min.setText(kCeroCuenta);
    Timer3.setEnabled(false, now);
    Timer4.setEnabled(false, now);
    if (form_.Temporizador1EnCurso) {
        TimerEspera.setEnabled(true, now);
        waitRequested_ = true;
        return;
    }
    if (stopping()) return;
    // SoloPreciosStock is true only for the length of this run.
    form_.SoloPreciosStock = true;
    form_.Temporizador2EnCurso = true;
    form_.UltimoTemporizador = 2;
    const bool ok = runProcesses(QStringLiteral("Temporizador 2"), false);
    form_.SoloPreciosStock = false;
    // Same ordering as in Timer1Timer: the flag is still set, so a due Timer1 is deferred.
    afterRun(Timer1, &Timers::Timer1Timer);
    form_.Temporizador2EnCurso = false;
    cleanUp();
    if ((!ok && !rearmAfterFailure_) || stopping()) return;
    Timer3.setEnabled(true, form_.clock().now());
    Timer4.setEnabled(true, form_.clock().now());
    form_.runGuarded([this] { cbTempo2Click(); });
}

void Timers::TimerEsperaTimer() {
    // The wait keeps ticking while either run is under way and does nothing until both are done.
    if (runUnderWay()) return;
    if (stopping()) {
        TimerEspera.setEnabled(false, form_.clock().now());
        return;
    }
    waitRequested_ = false;
    // The deferred timer is the one other than the last that ran; with UltimoTemporizador at 0
    // nothing runs and the wait simply ends.
    if (form_.UltimoTemporizador == 1) Timer3Timer();
    else if (form_.UltimoTemporizador == 2) Timer1Timer();
    // The other timer may have fired during this deferred run and asked to
    // wait in turn: the wait then goes on, and the last run says who is next.
    if (waitRequested_) return;
    // Cleared so that the next wait is decided afresh.
    form_.UltimoTemporizador = 0;
    TimerEspera.setEnabled(false, form_.clock().now());
}

void registerTimers(Form& form, Timers& timers) {
    form.on(QStringLiteral("cbTempo"), ControlEvent::Click, [&timers](const QString&) { timers.cbTempoClick(); });
    form.on(QStringLiteral("cbTempo2"), ControlEvent::Click, [&timers](const QString&) { timers.cbTempo2Click(); });
    // The images only flip the check box's state; the switch itself is applied by the check box's
    // click handler.
    form.on(QStringLiteral("imgTempo"), ControlEvent::Click,
            [&form](const QString&) { form.cbTempo.setChecked(!form.cbTempo.checked()); });
    form.on(QStringLiteral("ImgTempo2"), ControlEvent::Click,
            [&form](const QString&) { form.cbTempo2.setChecked(!form.cbTempo2.checked()); });
}

} // namespace brivon
