#pragma once
// How long each handler call of the view holds the GUI thread. A handler's wall-clock time counts,
// less the time it spends in the event pump (a wait such as the stop's fade-out keeps the window
// running, so it blocks nothing); that pumped time is kept apart. Two clock reads per call: always on,
// read by the speed probe.

#include <cstdint>
#include <string>
#include <vector>

namespace quenthal::ui {

struct THandlerTime {
    std::string Name;        // the control the event came from, or what the view called
    int64_t BlockingNs = 0;  // wall-clock time less the pumped time
    int64_t PumpedNs = 0;    // time spent waiting in the event pump
};

class THandlerTimes {
public:
    static THandlerTimes& Instance();

    // Brackets of one handler call and of one pump run; GUI thread only, nesting allowed.
    void BeginHandler(std::string name);
    void EndHandler();
    void BeginPump();
    void EndPump();

    void Reset();
    size_t Count() const { return FCount; }
    const THandlerTime& LongestBlocking() const { return FLongestBlocking; }
    const THandlerTime& LongestPumped() const { return FLongestPumped; }

private:
    struct TFrame {
        std::string Name;
        int64_t StartNs = 0;
        int64_t PumpedNs = 0;
    };
    std::vector<TFrame> FHandlers;
    std::vector<int64_t> FPumpStarts;
    size_t FCount = 0;
    THandlerTime FLongestBlocking, FLongestPumped;
};

}  // namespace quenthal::ui
