#pragma once
// The command line's event loop: runs what the host posted to the GUI thread and ticks the window's
// timers (each every Interval ms while it is enabled), as a window's message loop does. The window's
// own waits (the 500 ms fade-out) run it through the process's event pump.

#include "app/ViewContract.h"
#include "platform/Clock.h"
#include "platform/GuiQueue.h"

#include <cstdint>
#include <vector>

namespace quenthal::cli {

class TCliEventPump : public IEventPump {
public:
    TCliEventPump(TManualGuiQueue& queue, std::vector<TTimerModel*> timers);

    // Runs pending closures and due timers; when nothing ran, sleeps up to maxWaitMs (never past
    // the next timer).
    void ProcessMessages(int maxWaitMs) override;
    // Runs the loop until the clock has advanced by durationMs or stop() turns true.
    template <typename Stop>
    void RunFor(int64_t durationMs, Stop stop) {
        const int64_t end = Clock().TickCountMs() + durationMs;
        while (!stop()) {
            const int64_t left = end - Clock().TickCountMs();
            if (left <= 0) break;
            ProcessMessages(static_cast<int>(left < 10 ? left : 10));
        }
    }

private:
    struct TTimerState {
        TTimerModel* Timer;
        int64_t iLastTickMs;
        bool boTicking;
    };
    bool TickDueTimers();

    TManualGuiQueue& FQueue;
    std::vector<TTimerState> FTimers;
};

}  // namespace quenthal::cli
