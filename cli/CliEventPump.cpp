#include "cli/CliEventPump.h"

#include <algorithm>
#include <thread>

namespace quenthal::cli {

TCliEventPump::TCliEventPump(TManualGuiQueue& queue, std::vector<TTimerModel*> timers) : FQueue(queue) {
    const int64_t now = Clock().TickCountMs();
    for (TTimerModel* timer : timers) FTimers.push_back({timer, now, false});
}

bool TCliEventPump::TickDueTimers() {
    bool ran = false;
    const int64_t now = Clock().TickCountMs();
    for (auto& state : FTimers) {
        TTimerModel& timer = *state.Timer;
        if (!timer.Enabled()) {
            state.iLastTickMs = now;  // an enabled timer first fires one interval after it was enabled
            continue;
        }
        // A timer does not fire again inside its own handler (a wait in it runs this pump).
        if (state.boTicking || now - state.iLastTickMs < std::max(1, timer.Interval())) continue;
        state.iLastTickMs = now;
        state.boTicking = true;
        RunUserEvent([&timer] { timer.Tick(); });
        state.boTicking = false;
        ran = true;
    }
    return ran;
}

void TCliEventPump::ProcessMessages(int maxWaitMs) {
    const bool ran = FQueue.Drain() > 0;
    const bool ticked = TickDueTimers();
    if (ran || ticked || maxWaitMs <= 0) return;
    int64_t wait = maxWaitMs;
    const int64_t now = Clock().TickCountMs();
    for (const auto& state : FTimers)
        if (state.Timer->Enabled() && !state.boTicking)
            wait = std::min<int64_t>(wait, std::max<int64_t>(1, state.iLastTickMs + state.Timer->Interval() - now));
    wait = std::min<int64_t>(wait, 5);  // the host posts without waking us: look again soon
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    FQueue.Drain();
}

}  // namespace quenthal::cli
