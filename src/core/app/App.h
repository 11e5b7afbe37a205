#pragma once
// The program: the form with every operation bound to its controls, the
// start-up and the window's close.
#include "form/Form.h"
#include "scheduler/Timers.h"

namespace brivon {

class App {
public:
    App(Ui& ui, const Clock& clock, const QString& programDir);

    Form& form() { return form_; }
    // Start-up: design state, timer state, paths, configuration, enabling rules.
    void start();
    // The window's close button: disconnects everything silently.
    void closeWindow();
    // The timers look at the clock; the window or the headless loop calls this
    // several times a second.
    void tick() { timers_.tick(); }
    Timers& timers() { return timers_; }

private:
    void applyDesignState();
    Form form_;
    Timers timers_{form_};
};

} // namespace brivon
