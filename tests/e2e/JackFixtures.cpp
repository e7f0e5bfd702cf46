/*
 * Fixtures that drive a live JACK-compatible server for the end-to-end tests. TJackTap is a JACK
 * client whose process callback copies its input ports into buffers sized at construction, once a
 * recording is requested. It can start at the first nonzero sample and counts cycles in which a
 * paired block counter did not advance by exactly one. RecordWithoutGaps and TFreewheel poll the
 * tap's frame and cycle counters from the test thread. TJackServerShape reads the rate, period,
 * physical ports and worst latencies through any client, and TPrivateJackServer spawns and stops a
 * named jackd or PipeWire process, chosen by OnPipeWire from an environment variable.
 */
#include "tests/e2e/JackFixtures.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace quenthal::test {

TJackTap::TJackTap(int ports, double seconds, const std::string& serverName) {
    // JackUseExactName makes the open fail instead of renaming the client, so the tap's ports are
    // always quenthal_tap:in_N; a server name is passed only when one is given, otherwise the
    // default server is used.
    int options = JackNoStartServer | JackUseExactName;
    if (!serverName.empty()) options |= JackServerName;
    jack_status_t status{};
    FClient = jack_client_open("quenthal_tap", static_cast<jack_options_t>(options), &status, serverName.c_str());
    if (!FClient) return;
    // Room is per port, in samples: 2.0 seconds at 48000 Hz gives 96000 floats per port,
    // zero-filled so unrecorded frames read as silence.
    const auto room = static_cast<size_t>(seconds * jack_get_sample_rate(FClient));
    for (int i = 0; i < ports; ++i) {
        const std::string name = "in_" + std::to_string(i + 1);
        FPorts.push_back(jack_port_register(FClient, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        FSamples.emplace_back(room, 0.0f);
    }
    jack_set_process_callback(FClient, &TJackTap::Process, this);
    jack_set_xrun_callback(FClient, &TJackTap::Xrun, this);
    // A client that cannot be activated is closed and FClient goes back to null, the same state as
    // a failed open.
    if (jack_activate(FClient) != 0) {
        jack_client_close(FClient);
        FClient = nullptr;
    }
}

TJackTap::~TJackTap() {
    if (FClient) {
        jack_deactivate(FClient);
        jack_client_close(FClient);
    }
}

bool TJackTap::Connect(const std::vector<std::string>& sources) {
    bool all = true;
    // Sources are paired in order with in_1, in_2 and so on; sources beyond the tap's port count
    // are ignored.
    for (size_t i = 0; i < sources.size() && i < FPorts.size(); ++i) {
        const int result = jack_connect(FClient, sources[i].c_str(), jack_port_name(FPorts[i]));
        // EEXIST means the connection already existed, which counts as connected.
        all = all && (result == 0 || result == EEXIST);
    }
    return all;
}

void TJackTap::Request(bool fromFirstSound) {
    // The flag is stored before the counter is bumped with release order, so the callback's
    // acquire load of the counter also sees the matching flag.
    FRequestFromFirstSound.store(fromFirstSound, std::memory_order_relaxed);
    FRequested.fetch_add(1, std::memory_order_release);
}

void TJackTap::Record() { Request(false); }

void TJackTap::RecordFromFirstSound() { Request(true); }

// Runs on the server's thread each cycle. A recording starts when the request counter differs from
// the last one started; it fills every port's buffer from frame 0 until the room is used up, after
// which each cycle copies nothing.
int TJackTap::Process(jack_nframes_t frames, void* self) noexcept {
    auto& tap = *static_cast<TJackTap*>(self);
    tap.FCycles.fetch_add(1, std::memory_order_release);
    const uint32_t requested = tap.FRequested.load(std::memory_order_acquire);
    if (requested != tap.FStarted.load(std::memory_order_relaxed)) {
        // A new recording starts here, on the tap's own thread, so no cycle mixes old and new frames.
        tap.FFrames.store(0, std::memory_order_relaxed);
        tap.FWaitForSound = tap.FRequestFromFirstSound.load(std::memory_order_relaxed);
        tap.FFirstCycle = true;
        tap.FGaps = 0;
        tap.FRecording = true;
        tap.FStarted.store(requested, std::memory_order_release);
    }
    // A tap with no ports, as the probes in the tests use, only counts cycles.
    if (!tap.FRecording || tap.FPorts.empty()) return 0;
    size_t skip = 0;
    // Waiting for sound skips the leading zero samples of the first port in this cycle; all ports
    // skip the same number so channels stay aligned, and a silent cycle records nothing and keeps
    // waiting.
    if (tap.FWaitForSound) {
        const auto* first = static_cast<const float*>(jack_port_get_buffer(tap.FPorts[0], frames));
        while (skip < frames && first[skip] == 0.0f) ++skip;
        if (skip == frames) return 0;
        tap.FWaitForSound = false;
    }
    const size_t at = tap.FFrames.load(std::memory_order_relaxed);
    const size_t room = tap.FSamples.empty() ? 0 : tap.FSamples[0].size();
    // Gaps are judged only while there is room: each recorded cycle must see exactly one block
    // more than the cycle before, otherwise the driver missed or doubled a block. The first
    // recorded cycle only sets the baseline.
    if (tap.FBlocks && at < room) {
        const uint64_t blocks = tap.FBlocks();
        if (!tap.FFirstCycle && blocks != tap.FLastBlocks + 1) ++tap.FGaps;
        tap.FLastBlocks = blocks;
        tap.FFirstCycle = false;
    }
    // Example: with 96000 frames of room, 95488 already filled and a 1024-frame cycle, 512 frames
    // are copied and the recording is then full.
    const size_t count = std::min<size_t>(frames - skip, room - at);
    for (size_t port = 0; port < tap.FPorts.size(); ++port) {
        const auto* source = static_cast<const float*>(jack_port_get_buffer(tap.FPorts[port], frames));
        std::memcpy(tap.FSamples[port].data() + at, source + skip, count * sizeof(float));
    }
    // Release order publishes the copied samples before the new frame count that the test thread
    // polls.
    tap.FFrames.store(at + count, std::memory_order_release);
    return 0;
}

int TJackTap::Xrun(void* self) noexcept {
    ++static_cast<TJackTap*>(self)->FXruns;
    return 0;
}

int RecordWithoutGaps(TJackTap& tap, size_t frames, const std::function<void()>& record, int limitSeconds,
                      int tries) {
    // Only PipeWire gets retries; on jackd the first attempt's result stands.
    const int limit = OnPipeWire() ? tries : 1;
    for (int attempt = 1; attempt <= limit; ++attempt) {
        record();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
        // Each attempt waits for the requested number of frames, polling every 5 ms; running past
        // the time limit returns 0 at once.
        while (tap.Frames() < frames) {
            if (std::chrono::steady_clock::now() > end) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (tap.Gaps() == 0) return attempt;
    }
    // When every attempt had gaps the last attempt's number is still returned, leaving the gaps in
    // the tap for the caller's checks to report.
    return limit;
}

TFreewheel::TFreewheel(const TJackTap& tap) : FClient(tap.Client()) {
    // Freewheel is switched through the tap's own client, so the tap's cycle counter shows when
    // the server actually runs freewheeling.
    FOk = FClient && jack_set_freewheel(FClient, 1) == 0;
    if (!FOk) return;
    // Past the switch: the server's call returns before the mode has changed, and cycles in freewheel
    // follow each other at once, so a few of them take no noticeable time.
    const uint64_t before = tap.Cycles();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The 30-second limit only guards against a server that never switches; reaching it leaves FOk
    // false, so the destructor does not switch freewheel off.
    while (tap.Cycles() < before + kSettlingCycles) {
        if (std::chrono::steady_clock::now() > end) {
            FOk = false;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TFreewheel::~TFreewheel() {
    if (FOk) jack_set_freewheel(FClient, 0);
}

bool OnPipeWire() {
    const char* server = std::getenv("QUENTHAL_TEST_AUDIO_SERVER");
    return server && std::string(server) == "pipewire";
}

namespace {
// Lists all audio ports matching the flags; a null result from the server gives an empty list.
std::vector<std::string> PortNames(jack_client_t* client, unsigned long flags) {
    std::vector<std::string> names;
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
    if (!ports) return names;
    for (const char** port = ports; *port; ++port) names.emplace_back(*port);
    jack_free(ports);
    return names;
}

// The largest maximum of the latency ranges over the given ports; unknown port names are skipped,
// and an empty list gives 0.
uint32_t WorstLatency(jack_client_t* client, const std::vector<std::string>& ports, jack_latency_callback_mode_t mode) {
    jack_nframes_t worst = 0;
    for (const auto& name : ports) {
        if (jack_port_t* port = jack_port_by_name(client, name.c_str())) {
            jack_latency_range_t range{};
            jack_port_get_latency_range(port, mode, &range);
            worst = std::max(worst, range.max);
        }
    }
    return worst;
}
}  // namespace

TJackServerShape TJackServerShape::Of(jack_client_t* client) {
    TJackServerShape shape;
    shape.Rate = jack_get_sample_rate(client);
    shape.Period = jack_get_buffer_size(client);
    shape.PlaybackPorts = PortNames(client, JackPortIsPhysical | JackPortIsInput);
    shape.CapturePorts = PortNames(client, JackPortIsPhysical | JackPortIsOutput);
    if (!shape.PlaybackPorts.empty()) {
        // The default device is the client part before ':' of the first playback port: with
        // "system:playback_1" first, every "system:..." playback port belongs to it.
        const std::string first = shape.PlaybackPorts.front().substr(0, shape.PlaybackPorts.front().find(':'));
        for (const auto& port : shape.PlaybackPorts)
            if (port.substr(0, port.find(':')) == first) shape.DefaultDevicePorts.push_back(port);
    }
    shape.PlaybackLatency = WorstLatency(client, shape.DefaultDevicePorts, JackPlaybackLatency);
    shape.CaptureLatency = WorstLatency(client, shape.CapturePorts, JackCaptureLatency);
    return shape;
}

bool TPrivateJackServer::Start(int playbackPorts) {
    // Stopping first lets Start restart a server that already runs under this object.
    Stop(SIGTERM);
    std::vector<std::string> args;
    std::vector<std::string> environment;
    // The child gets the whole environment of the test plus one variable of its own.
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    if (OnPipeWire()) {
        const char* conf = std::getenv("QUENTHAL_PIPEWIRE_CONF");
        if (!conf) return false;
        args = {"pipewire", "-c", conf};
        environment.push_back("PIPEWIRE_CORE=" + FName);
    } else {
        // A fixed rate of 48000 and a period of 1024 on the dummy backend, without realtime
        // scheduling.
        args = {"jackd", "-n", FName, "--no-realtime", "-d", "dummy", "-r", "48000",
                "-p", "1024", "-P", std::to_string(playbackPorts)};
        environment.emplace_back("JACK_NO_AUDIO_RESERVATION=1");
    }
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server's output goes to /dev/null so it does not mix with the test output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&FPid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        FPid = -1;
        return false;
    }
    // Only a guard against a server that never comes up: a slow machine waits as long as it needs.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        jack_status_t status{};
        // Readiness is a client that can open on the named server without starting one; it is
        // closed again at once.
        jack_client_t* probe = jack_client_open(
            "quenthal_probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status, FName.c_str());
        if (probe) {
            jack_client_close(probe);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void TPrivateJackServer::Stop(int signal) {
    if (FPid <= 0) return;
    // The given signal first, then up to 5 seconds of polling every 20 ms; a process still alive
    // after that is killed and reaped with a blocking wait.
    kill(FPid, signal);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(FPid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(FPid, SIGKILL);
            waitpid(FPid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // FPid goes back to -1, so a second Stop or the Stop inside Start does nothing.
    FPid = -1;
}

}  // namespace quenthal::test
