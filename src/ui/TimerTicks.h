#pragma once
// The tick source of the timers in the window and in the headless mode: a
// short Qt timer that lets the core's timers look at the clock, and the stop
// request of an unattended run (SIGTERM, SIGINT).
#include <QObject>
#include <QTimer>

namespace brivon {

class App;

class TimerTicks : public QObject {
    Q_OBJECT
public:
    explicit TimerTicks(App& app, QObject* parent = nullptr);

    // Stops the event loop (exit code 0) at the first tick after SIGTERM or
    // SIGINT at which no timer run is under way; a run under way finishes first.
    void quitOnStopSignal();

private:
    void tick();

    App& app_;
    QTimer timer_;
    bool quitOnSignal_ = false;
    bool quitting_ = false;
};

} // namespace brivon
