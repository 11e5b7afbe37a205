#pragma once
// The two timers of the options page: switches, countdowns, the runs that
// press the same buttons a person would, and the deferred run when the two
// meet. Time comes from the form's clock; the owner calls tick() often
// (several times a second) and the timers fire when their periods elapse.
#include "scheduler/TimerSlot.h"

#include <QString>
#include <functional>
#include <limits>

namespace brivon {

class Form;
class Control;

class Timers {
public:
    explicit Timers(Form& form);
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // Fires every timer whose period has elapsed by the clock's time.
    void tick();
    // Start-up: every timer off.
    void stopAll();
    // A run of either timer is under way.
    bool runUnderWay() const;

    // Unattended use: nobody is at the window to switch a timer on again, so
    // a failed run re-arms its timer like a run without error.
    void setRearmAfterFailure(bool on) { rearmAfterFailure_ = on; }
    // Asked before a run starts and when one ends; once it has answered true
    // no run starts again (the run under way finishes).
    std::function<bool()> stopRequested;
    bool stopping();
    // A run of either timer ended with an error or stopped before its end (a
    // refusal is the form's EjecucionRechazada).
    bool anyRunFailed() const { return anyRunFailed_; }

    void cbTempoClick();
    void cbTempo2Click();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void TimerEsperaTimer();

    // The window's timers: runs of timer 1 and 2, their countdowns, the wait.
    TimerSlot Timer1{0};
    TimerSlot Timer2{1000};
    TimerSlot Timer3{0};
    TimerSlot Timer4{1000};
    TimerSlot TimerEspera{1000};

private:
    struct Switch;
    void applySwitch(const Switch& s);
    void countDown(const TimerSlot& run, qint32& remaining, Control& label);
    // The processes of one run, guarded; false when one failed (the failure was shown).
    bool runProcesses(const QString& origin, bool timer1);
    void cleanUp();
    // After a run: unless a stop came meanwhile, defers the other timer when
    // it fell due meanwhile, so that it starts a moment after.
    void afterRun(TimerSlot& other, void (Timers::*otherFires)());

    Form& form_;
    // A run asked to wait while the deferred run was under way.
    bool waitRequested_ = false;
    bool rearmAfterFailure_ = false;
    bool stopped_ = false;
    bool anyRunFailed_ = false;
    // The interval each switch was armed with: "Conectar todo" reloads the
    // boxes from the file, and a re-arm keeps what was armed.
    QString armedInterval1_;
    QString armedInterval2_;
};

void registerTimers(Form& form, Timers& timers);

} // namespace brivon
