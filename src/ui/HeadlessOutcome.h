#pragma once
// The stop rule and the exit status of every headless mode, a one-shot script
// of clicks as well as --keep-running: a stop signal (see StopSignals) lets
// the click or timer run under way finish with its normal result and starts
// no other, and the status is 0 only when every run the process made
// succeeded and no click it was given was left out by the stop.
#include "ScriptRunner.h"

#include <QStringList>

namespace brivon {

class Form;
class HeadlessUi;
class Timers;

class HeadlessOutcome {
public:
    HeadlessOutcome(Form& form, const HeadlessUi& ui, const Timers& timers, QStringList clicks);

    // Handed to applyClicks: no click starts after a stop signal, and each
    // click's result is noted.
    ClickPacing pacing();
    // A stop signal has arrived (it stays so).
    bool stopRequested() const;
    // The scripted clicks that the stop left out, in order.
    QStringList leftOut() const;
    // 0, or 1 when a run failed (an error box, a transfer stopped before its
    // end, a refusal) or a click was left out.
    int exitStatus() const;

private:
    Form& form_;
    const HeadlessUi& ui_;
    const Timers& timers_;
    QStringList clicks_;
    qsizetype started_ = 0;
    bool stopped_ = false;
    bool clickFailed_ = false;
};

} // namespace brivon
