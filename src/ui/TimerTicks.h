#pragma once
// The tick source of the timers in the window and in the headless mode: a
// short Qt timer that lets the core's timers look at the clock, and the stop
// request of an unattended run (SIGTERM, SIGINT, SIGHUP).
#include <QObject>
#include <QTimer>

namespace brivon {

class App;

class TimerTicks : public QObject {
    Q_OBJECT
public:
    explicit TimerTicks(App& app, QObject* parent = nullptr);

    // Stops the event loop at the first tick after a stop signal (see
    // StopSignals, blocked beforehand) at which no timer run is under way; a
    // run under way finishes first and no other starts. The process's exit
    // status is the caller's (HeadlessOutcome).
    void quitOnStopSignal();

private:
    // The Qt timer's event only queues the step: a run started by the step
    // may take minutes, and a timer's event is not delivered again while its
    // own handler runs, so that the other timer's countdown would stand still.
    void tick();
    void step();

    App& app_;
    QTimer timer_;
    bool quitOnSignal_ = false;
    bool quitting_ = false;
    bool stepQueued_ = false;
};

} // namespace brivon
