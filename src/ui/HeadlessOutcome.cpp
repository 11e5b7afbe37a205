/*
 * Tracks how a headless run ends. The pacing callbacks count the scripted clicks that start and
 * note transfers left incomplete. The exit status combines these with error boxes, refusals and
 * timer failures.
 */
#include "HeadlessOutcome.h"

#include "HeadlessUi.h"
#include "StopSignals.h"
#include "form/Form.h"
#include "scheduler/Timers.h"

namespace brivon {

HeadlessOutcome::HeadlessOutcome(Form& form, const HeadlessUi& ui, const Timers& timers, QStringList clicks)
    : form_(form), ui_(ui), timers_(timers), clicks_(std::move(clicks)) {}

ClickPacing HeadlessOutcome::pacing() {
    return {
        [this] {
            if (stopRequested()) {
                // Records the stop so leftOut reports the clicks from started_ on; e.g. 3 of 5
                // started leaves the last 2.
                stopped_ = true;
                return false;
            }
            ++started_;
            return true;
        },
        [this] {
            // Said of the transfer that click ran; the flag is not sticky, a
            // later transfer clears it.
            if (form_.TraspasoIncompleto) clickFailed_ = true;
        },
    };
}

bool HeadlessOutcome::stopRequested() const { return stopsignals::requested(); }

QStringList HeadlessOutcome::leftOut() const { return stopped_ ? clicks_.mid(started_) : QStringList(); }

int HeadlessOutcome::exitStatus() const {
    const bool failed = ui_.errorShown() || form_.EjecucionRechazada || clickFailed_ || timers_.anyRunFailed();
    return failed || !leftOut().isEmpty() ? 1 : 0;
}

} // namespace brivon
