#pragma once
// The two timers of the options page: switches, countdowns, the runs that
// press the same buttons a person would, and the deferred run when the two
// meet. Time comes from the form's clock; the owner calls tick() often
// (several times a second) and the timers fire when their periods elapse.
#include "scheduler/TimerSlot.h"

#include <QString>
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
    void countDown(qint32& remaining, Control& label);
    // The processes of one run, guarded; false when one failed (the failure was shown).
    bool runProcesses(const QString& origin, bool timer1);
    void cleanUp();

    Form& form_;
    // A run asked to wait while the deferred run was under way.
    bool waitRequested_ = false;
};

void registerTimers(Form& form, Timers& timers);

} // namespace brivon
