/*
 * Keeps one stack of open handler calls and one of open pump runs, both timed by the steady clock.
 * A finished pump adds its length to the innermost open handler. A finished handler counts its
 * wall time minus that pumped time, and the longest of each kind is kept.
 */
#include "ui/HandlerTimes.h"

#include <chrono>

namespace quenthal::ui {

namespace {
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

THandlerTimes& THandlerTimes::Instance() {
    static THandlerTimes times;
    return times;
}

void THandlerTimes::BeginHandler(std::string name) { FHandlers.push_back({std::move(name), NowNs(), 0}); }

void THandlerTimes::EndHandler() {
    if (FHandlers.empty()) return;
    const TFrame frame = std::move(FHandlers.back());
    FHandlers.pop_back();
    // For example, 50 ms in the handler with 30 ms pumped gives 20 ms blocking and 30 ms pumped.
    const THandlerTime time{frame.Name, NowNs() - frame.StartNs - frame.PumpedNs, frame.PumpedNs};
    ++FCount;
    if (time.BlockingNs > FLongestBlocking.BlockingNs) FLongestBlocking = time;
    if (time.PumpedNs > FLongestPumped.PumpedNs) FLongestPumped = time;
}

void THandlerTimes::BeginPump() { FPumpStarts.push_back(NowNs()); }

void THandlerTimes::EndPump() {
    if (FPumpStarts.empty()) return;
    const int64_t pumped = NowNs() - FPumpStarts.back();
    FPumpStarts.pop_back();
    // The pump belongs to the innermost handler running; handlers run inside it count for themselves.
    if (!FHandlers.empty()) FHandlers.back().PumpedNs += pumped;
}

void THandlerTimes::Reset() {
    // Only the totals are cleared; brackets still open finish normally.
    FCount = 0;
    FLongestBlocking = {};
    FLongestPumped = {};
}

}  // namespace quenthal::ui
