#pragma once
// JACK pieces of the end-to-end tests: a capture client that records what the program plays, and a
// private server that a test may kill and start again without touching the shared one.

#include <jack/jack.h>

#include <sys/types.h>

#include <cstdint>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace quenthal::test {

class TJackTap {
public:
    // A client "quenthal_tap" on the server (empty: the default) with `ports` inputs, room for
    // `seconds` of audio per port.
    TJackTap(int ports, double seconds, const std::string& serverName = "");
    ~TJackTap();
    bool Ok() const { return FClient != nullptr; }
    jack_client_t* Client() const { return FClient; }
    // Connects source ports, e.g. "Quenthal:out_1", to the tap's inputs in order.
    bool Connect(const std::vector<std::string>& sources);
    // Starts recording afresh; Frames() grows until the room is full. The tap's own process thread
    // starts the new recording at its next cycle (it may be recording right now), and until then
    // Frames() is 0.
    void Record();
    // Like Record, but the recording begins at the first sample that is not zero on the first port.
    void RecordFromFirstSound();
    size_t Frames() const {
        if (FStarted.load(std::memory_order_acquire) != FRequested.load(std::memory_order_acquire)) return 0;
        return FFrames.load(std::memory_order_acquire);
    }
    const float* Samples(int port) const { return FSamples[static_cast<size_t>(port)].data(); }
    int Xruns() const { return FXruns.load(); }
    // A count of the blocks the program under test has delivered, read in every recorded cycle: a
    // recording in which it did not grow by exactly one per cycle has lost or doubled a cycle
    // (Gaps() > 0). Set it before recording.
    void CountAgainst(std::function<uint64_t()> blocks) { FBlocks = std::move(blocks); }
    int Gaps() const { return FGaps.load(); }
    // Cycles the tap has run since it was activated, recording or not.
    uint64_t Cycles() const { return FCycles.load(std::memory_order_acquire); }

private:
    static int Process(jack_nframes_t frames, void* self) noexcept;
    static int Xrun(void* self) noexcept;
    jack_client_t* FClient = nullptr;
    std::vector<jack_port_t*> FPorts;
    std::vector<std::vector<float>> FSamples;
    std::atomic<size_t> FFrames{0};
    void Request(bool fromFirstSound);
    std::atomic<uint32_t> FRequested{0}, FStarted{0};  // recordings asked for, and started by Process
    std::atomic<bool> FRequestFromFirstSound{false};
    bool FRecording = false;     // the process thread's own state
    bool FWaitForSound = false;
    std::atomic<int> FXruns{0};
    std::atomic<uint64_t> FCycles{0};
    std::function<uint64_t()> FBlocks;
    uint64_t FLastBlocks = 0;
    std::atomic<bool> FFirstCycle{true};
    std::atomic<int> FGaps{0};
};

// Records `frames` frames, the way `record` starts it, until a recording has no gap against the
// tap's block count, at most `tries` times. Only PipeWire gets more than one try: in its freewheel
// mode a client's cycle is sometimes skipped or run twice under load, which jackd never does.
// Returns the number of recordings made, 0 when one did not end within the time limit.
int RecordWithoutGaps(TJackTap& tap, size_t frames, const std::function<void()>& record, int limitSeconds = 30,
                      int tries = 6);

// The server in freewheel mode while it lives: every client runs every cycle, as fast as the machine
// allows and never against a deadline, so no block can be missed however late a thread wakes.
// Signal checks capture in this mode; real-time figures are the soak's.
// The switch itself is not clean on every server: PipeWire runs a client's cycle or two without the
// tap while it moves the graph to its freewheel driver, so the constructor returns only after the tap
// has run a few cycles in the new mode (counted, not timed).
class TFreewheel {
public:
    explicit TFreewheel(const TJackTap& tap);
    ~TFreewheel();
    bool Ok() const { return FOk; }

private:
    static constexpr uint64_t kSettlingCycles = 8;
    jack_client_t* FClient;
    bool FOk = false;
};

// True when tools/lib/with-audio-servers --pipewire runs the suite: JACK clients reach a private
// PipeWire through its libjack.
bool OnPipeWire();

// After RecordWithoutGaps, in a test body: on jackd a lost or doubled cycle fails the test; on
// PipeWire, whose freewheel may skip or repeat a client's cycle under load, a capture that still had a
// gap after every try is skipped with the reason, so content is only ever judged on a whole recording.
#define QUENTHAL_EXPECT_WHOLE_RECORDING(tap, recordings)                                                    \
    do {                                                                                                    \
        if (OnPipeWire() && (tap).Gaps() > 0)                                                               \
            GTEST_SKIP() << "PipeWire lost or doubled a cycle in each of " << (recordings) << " recordings"; \
        EXPECT_EQ((tap).Gaps(), 0) << "cycles lost or doubled in " << (recordings) << " recordings";         \
    } while (0)

// What the server offers, asked of the server itself rather than assumed: the period, the rate, the
// physical ports (in the server's order) and the worst latency their ranges give.
struct TJackServerShape {
    uint32_t Rate = 0;
    uint32_t Period = 0;
    std::vector<std::string> PlaybackPorts;  // every physical playback port
    std::vector<std::string> CapturePorts;
    std::vector<std::string> DefaultDevicePorts;  // the ports of the first device, the server's default
    uint32_t PlaybackLatency = 0;  // over the first `ports` playback ports of the default device
    uint32_t CaptureLatency = 0;
    static TJackServerShape Of(jack_client_t* client);
};

// A private server that a test may kill and start again: `jackd -n <name> --no-realtime -d dummy ...`,
// or under --pipewire a PipeWire with the suite's configuration whose socket is <name>. Stopped by
// its PID.
class TPrivateJackServer {
public:
    explicit TPrivateJackServer(std::string name) : FName(std::move(name)) {}
    ~TPrivateJackServer() { Stop(15); }
    // Starts the server and waits until a client can connect (false after a minute, a guard against a hang). A PipeWire has the
    // sinks of the suite's configuration whatever the count asked for: 8 on its default sink.
    bool Start(int playbackPorts = 2);
    // Sends the signal and reaps the process (SIGKILL after 5 s).
    void Stop(int signal);
    const std::string& Name() const { return FName; }

private:
    std::string FName;
    pid_t FPid = -1;
};

}  // namespace quenthal::test
