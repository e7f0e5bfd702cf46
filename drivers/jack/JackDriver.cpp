/*
 * Runs an audio stream through a JACK client. Init opens the client, registers the server's
 * notifications, picks the playback ports of the configured device and registers one client port
 * per channel. CreateBuffers connects the host only when the requested size equals the server's
 * period. Start activates the client and wires its ports in order. Process then runs on the
 * server's thread: it copies the capture ports into the current half, lets the host fill it, and
 * copies the host's output to the playback ports. FRunning, FServerGone, FServerFrames,
 * FBufferFrames and FRate are atomics shared between the server's callbacks and the host's calls.
 */
#include "drivers/jack/JackDriver.h"

#include "drivers/common/DriverModule.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/jack/JackDevices.h"

#include <algorithm>
#include <cstring>

namespace quenthal::drivers {

namespace {
// Copies the names of the audio ports that match flags and frees JACK's list with jack_free. A
// null list gives an empty vector.
std::vector<std::string> PortNames(jack_client_t* client, unsigned long flags) {
    std::vector<std::string> names;
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
    if (!ports) return names;
    for (const char** port = ports; *port; ++port) names.emplace_back(*port);
    jack_free(ports);
    return names;
}
}  // namespace

// Outputs 0 and Inputs -1 are the defaults; RegisterPorts reads them as "derive the count from the
// physical ports".
TJackSettings TJackSettings::Load() {
    const auto ini = TDriverSettings::Load(DriverConfigFolder() + "/Jack.ini");
    const std::string section = kJackDeviceName;
    TJackSettings settings;
    settings.Outputs = static_cast<int32_t>(ini.ReadInteger(section, "Outputs", 0, 0, 256));
    settings.Inputs = static_cast<int32_t>(ini.ReadInteger(section, "Inputs", -1, -1, 256));
    settings.ClientName = ini.ReadString(section, "ClientName", "Quenthal");
    settings.ServerName = ini.ReadString(section, "ServerName", "");
    settings.Device = ini.ReadString(section, "Device", "");
    return settings;
}

TJackDriver::TJackDriver(const TGuid& clsid) : TDriverBase(clsid, kJackDeviceName, 1) {}

// Stop deactivates the client so that no Process cycle touches the buffers while they are
// disposed. The client is closed last because the ports and callbacks belong to it.
TJackDriver::~TJackDriver() {
    Stop();
    DisposeBuffers();
    if (FClient) jack_client_close(FClient);
}

TAsioBool TJackDriver::Init(void*) {
    // A second Init on an open client succeeds without reloading the settings.
    if (FClient) return 1;
    FSettings = TJackSettings::Load();
    // Never start a server behind the user's back: no server is a failed Init.
    int options = JackNoStartServer;
    // With JackServerName set, jack_client_open reads the trailing argument as the server name;
    // without it, that argument is ignored.
    if (!FSettings.ServerName.empty()) options |= JackServerName;
    jack_status_t status{};
    FClient = jack_client_open(FSettings.ClientName.c_str(), static_cast<jack_options_t>(options), &status,
                               FSettings.ServerName.c_str());
    if (!FClient) return Fail("No JACK server is running");

    // Each callback receives this, and all of them are set before jack_activate in Start.
    jack_set_process_callback(FClient, &TJackDriver::Process, this);
    // PipeWire's JACK (before 0.3.71) calls only the plain notice; JACK2 calls only the info one when
    // both are set. Either way the first notice wins.
    jack_on_shutdown(FClient, &TJackDriver::ServerShutdown, this);
    // Both shutdown notices lead to ServerGone, whose exchange on FServerGone makes every notice
    // after the first do nothing.
    jack_on_info_shutdown(FClient, &TJackDriver::ServerShutdownWithReason, this);
    jack_set_buffer_size_callback(FClient, &TJackDriver::BufferSizeChanged, this);
    jack_set_sample_rate_callback(FClient, &TJackDriver::SampleRateChanged, this);
    jack_set_xrun_callback(FClient, &TJackDriver::Xrun, this);
    jack_set_freewheel_callback(FClient, &TJackDriver::Freewheel, this);
    jack_set_latency_callback(FClient, &TJackDriver::LatencyChanged, this);

    // Playback ports are the physical ports flagged JackPortIsInput because they take data in.
    // Only the playback ports are filtered by device.
    const auto devicePorts = JackDevicePorts(PortNames(FClient, JackPortIsPhysical | JackPortIsInput), FSettings.Device);
    if (!devicePorts) {
        // Resetting FClient to null makes every later call answer kAsioNotPresent and allows Init
        // to be tried again.
        jack_client_close(FClient);
        FClient = nullptr;
        return Fail("No JACK playback device \"" + FSettings.Device + "\"");
    }
    FPhysicalOutputs = *devicePorts;
    // Capture ports are taken from every physical device, not only the chosen one.
    FPhysicalInputs = PortNames(FClient, JackPortIsPhysical | JackPortIsOutput);
    // Seeds the period and the rate; BufferSizeChanged and SampleRateChanged keep them current
    // afterwards.
    FServerFrames = jack_get_buffer_size(FClient);
    FRate = jack_get_sample_rate(FClient);
    if (!RegisterPorts()) {
        jack_client_close(FClient);
        FClient = nullptr;
        return Fail("JACK refused the client's ports");
    }
    return 1;
}

bool TJackDriver::RegisterPorts() {
    // Outputs 0 with a device of 1 playback port gives 2 ports, and with 8 playback ports gives 8.
    // Outputs 4 always gives 4.
    const int32_t outputs =
        FSettings.Outputs > 0 ? FSettings.Outputs : std::max<int32_t>(2, static_cast<int32_t>(FPhysicalOutputs.size()));
    // Inputs -1 with 2 capture ports gives 2 inputs; Inputs 0 gives no inputs at all.
    const int32_t inputs = FSettings.Inputs >= 0 ? FSettings.Inputs : static_cast<int32_t>(FPhysicalInputs.size());
    for (int32_t i = 0; i < outputs; ++i) {
        const std::string name = "out_" + std::to_string(i + 1);
        jack_port_t* port = jack_port_register(FClient, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        // Registration stops at the first port the server refuses.
        if (!port) return false;
        FOutputPorts.push_back(port);
    }
    for (int32_t i = 0; i < inputs; ++i) {
        const std::string name = "in_" + std::to_string(i + 1);
        jack_port_t* port = jack_port_register(FClient, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (!port) return false;
        FInputPorts.push_back(port);
    }
    return true;
}

TAsioError TJackDriver::GetChannels(int32_t* numInputChannels, int32_t* numOutputChannels) {
    if (!FClient) return kAsioNotPresent;
    if (numInputChannels) *numInputChannels = static_cast<int32_t>(FInputPorts.size());
    if (numOutputChannels) *numOutputChannels = static_cast<int32_t>(FOutputPorts.size());
    return kAsioOK;
}

// Returns the worst maximum latency over the physical ports the client's ports are wired to. Only
// the first `used` ports count, matching the in-order wiring in Start; for example, with 8
// playback ports and 2 outputs only 2 are read. Ports that can no longer be found are skipped, and
// finding none gives 0.
int32_t TJackDriver::PhysicalLatency(const std::vector<std::string>& ports, jack_latency_callback_mode_t mode) const {
    jack_nframes_t worst = 0;
    const size_t used = mode == JackPlaybackLatency ? FOutputPorts.size() : FInputPorts.size();
    for (size_t i = 0; i < ports.size() && i < used; ++i) {
        if (jack_port_t* port = jack_port_by_name(FClient, ports[i].c_str())) {
            jack_latency_range_t range{};
            jack_port_get_latency_range(port, mode, &range);
            worst = std::max(worst, range.max);
        }
    }
    return static_cast<int32_t>(worst);
}

TAsioError TJackDriver::GetLatencies(int32_t* inputLatency, int32_t* outputLatency) {
    // Once the server has gone, no latency is read from it.
    if (!FClient || FServerGone) return kAsioNotPresent;
    if (inputLatency) *inputLatency = PhysicalLatency(FPhysicalInputs, JackCaptureLatency);
    if (outputLatency) *outputLatency = PhysicalLatency(FPhysicalOutputs, JackPlaybackLatency);
    return kAsioOK;
}

TAsioError TJackDriver::GetBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferredSize,
                                      int32_t* granularity) {
    if (!FClient) return kAsioNotPresent;
    // The server's period is the only size a client can have.
    return AnswerSingleBufferSize(static_cast<int32_t>(FServerFrames.load()), minSize, maxSize, preferredSize,
                                  granularity);
}

TAsioError TJackDriver::CanSampleRate(TAsioSampleRate sampleRate) {
    if (!FClient) return kAsioNotPresent;
    // The comparison is exact: 48000.0 is accepted when the server runs at 48000, while 44100
    // gives kAsioNoClock.
    return sampleRate == static_cast<double>(FRate.load()) ? kAsioOK : kAsioNoClock;
}

TAsioError TJackDriver::GetSampleRate(TAsioSampleRate* sampleRate) {
    if (!FClient) return kAsioNotPresent;
    if (!sampleRate) return kAsioInvalidParameter;
    *sampleRate = FRate.load();
    return kAsioOK;
}

// The server's rate cannot be changed by the driver, so setting succeeds only for the rate the
// server already runs at.
TAsioError TJackDriver::SetSampleRate(TAsioSampleRate sampleRate) { return CanSampleRate(sampleRate); }

TAsioError TJackDriver::GetSamplePosition(TAsioInt64* samplePosition, TAsioInt64* timeStamp) {
    return FClock.Answer(FRunning, samplePosition, timeStamp);
}

TAsioError TJackDriver::GetChannelInfo(TAsioChannelInfo* info) {
    if (!FClient) return kAsioNotPresent;
    // IsInput must be exactly 0 or 1; any other value is rejected before it is used to pick a port
    // list.
    if (!info || (info->IsInput != 0 && info->IsInput != 1)) return kAsioInvalidParameter;
    const auto count = static_cast<int32_t>(info->IsInput ? FInputPorts.size() : FOutputPorts.size());
    if (info->Channel < 0 || info->Channel >= count) return kAsioInvalidParameter;
    // A channel counts as active when the host created a buffer for it, checked through half 0.
    const bool used = FBuffers.Created() &&
                      (info->IsInput ? FBuffers.Input(info->Channel, 0) : FBuffers.Output(info->Channel, 0));
    info->IsActive = used ? 1 : 0;
    info->ChannelGroup = 0;
    info->SampleType = ASIOSTFloat32LSB;
    // Channel names are 1-based, for example "Out 1" for channel 0.
    CopyText(info->Name, sizeof info->Name, (info->IsInput ? "In " : "Out ") + std::to_string(info->Channel + 1));
    return kAsioOK;
}

TAsioError TJackDriver::CreateBuffers(TAsioBufferInfo* bufferInfos, int32_t numChannels, int32_t bufferSize,
                                      TAsioCallbacks* callbacks) {
    if (!FClient || FServerGone) return kAsioNotPresent;
    if (FRunning || !callbacks) return kAsioInvalidMode;
    // The size must equal the server's current period: a host asking for 512 while the server runs
    // at 256 gets kAsioInvalidMode.
    if (bufferSize < 1 || static_cast<uint32_t>(bufferSize) != FServerFrames.load()) return kAsioInvalidMode;
    const auto result = FBuffers.Create(bufferInfos, numChannels, static_cast<int32_t>(FInputPorts.size()),
                                        static_cast<int32_t>(FOutputPorts.size()), bufferSize, sizeof(float));
    if (result != kAsioOK) return result;
    // The host is connected only once the buffers exist. A nonzero FBufferFrames then lets Process
    // deliver blocks and lets the notification callbacks send messages.
    FHost.Connect(*callbacks);
    FBufferFrames = static_cast<uint32_t>(bufferSize);
    return kAsioOK;
}

TAsioError TJackDriver::DisposeBuffers() {
    // Without buffers this returns early, so the destructor's call does nothing in that case.
    if (!FBuffers.Created()) return kAsioInvalidMode;
    // Stopping first ensures no Process cycle is delivering when the host is disconnected and the
    // buffers are freed.
    Stop();
    // Zero stops Process from delivering and silences the size-change and latency messages.
    FBufferFrames = 0;
    FHost.Disconnect();
    FBuffers.Dispose();
    return kAsioOK;
}

TAsioError TJackDriver::Start() {
    if (!FBuffers.Created()) return kAsioNotPresent;
    if (FServerGone) return kAsioHwMalfunction;
    if (FRunning) return kAsioOK;
    FClock.Restart();
    FHalf = 0;
    ModuleStatistics().Reset();
    // Resets JACK's delay counter so that the delay reported per block covers only this run.
    jack_reset_max_delayed_usecs(FClient);
    // FRunning is set before activation so the first cycle already delivers. It is cleared again
    // if activation fails.
    FRunning = true;
    // Stop clears FActive, so every Start after a Stop activates the client again.
    if (!FActive) {
        if (jack_activate(FClient) != 0) {
            FRunning = false;
            return kAsioHwMalfunction;
        }
        FActive = true;
    }
    // Outputs go to the device's playback ports in order, the capture ports to our inputs.
    for (size_t i = 0; i < FOutputPorts.size() && i < FPhysicalOutputs.size(); ++i)
        jack_connect(FClient, jack_port_name(FOutputPorts[i]), FPhysicalOutputs[i].c_str());
    // Capture ports are connected to the inputs in order, as many as both sides have.
    for (size_t i = 0; i < FInputPorts.size() && i < FPhysicalInputs.size(); ++i)
        jack_connect(FClient, FPhysicalInputs[i].c_str(), jack_port_name(FInputPorts[i]));
    return kAsioOK;
}

TAsioError TJackDriver::Stop() {
    // Clearing FRunning first makes any cycle that runs before deactivation play silence.
    FRunning = false;
    // Deactivation waits for the running cycle; after it no block reaches the host. A vanished server
    // runs no cycles any more, and asking it would only wait for its timeout.
    if (FActive && !FServerGone) jack_deactivate(FClient);
    // FActive is cleared even when the server has gone, since there is nothing left to deactivate.
    FActive = false;
    return kAsioOK;
}

TAsioError TJackDriver::OutputReady() { return kAsioOK; }

// Blocks are delivered only while running and only when the cycle length equals the period the
// buffers were made for. For example, after the server moves to 512 while the buffers were made
// for 256, every cycle writes zeros to the outputs instead.
int TJackDriver::Process(jack_nframes_t frames, void* self) noexcept {
    auto& driver = *static_cast<TJackDriver*>(self);
    const bool deliver = driver.FRunning.load(std::memory_order_acquire) && frames == driver.FBufferFrames.load();
    if (!deliver) {
        for (auto* port : driver.FOutputPorts)
            std::memset(jack_port_get_buffer(port, frames), 0, frames * sizeof(float));
        return 0;
    }
    const int half = driver.FHalf;
    const size_t bytes = frames * sizeof(float);
    // Inputs the host made no buffer for return null and are skipped.
    for (size_t i = 0; i < driver.FInputPorts.size(); ++i)
        if (uint8_t* target = driver.FBuffers.Input(static_cast<int32_t>(i), half))
            std::memcpy(target, jack_port_get_buffer(driver.FInputPorts[i], frames), bytes);

    // In freewheel mode the block is stamped with jack_get_time. Otherwise it uses the cycle's
    // first frame time, converted to microseconds.
    const jack_time_t cycleUs = driver.FFreewheeling.load(std::memory_order_relaxed)
                                    ? jack_get_time()
                                    : jack_frames_to_time(driver.FClient, jack_last_frame_time(driver.FClient));
    // Converts microseconds to nanoseconds, for example 1500 µs to 1500000 ns.
    const int64_t systemTime = static_cast<int64_t>(cycleUs) * 1000;
    // Stamp runs before the Advance below, so it sees the position before this block's frames are
    // added.
    const int64_t position = driver.FClock.Stamp(systemTime);
    driver.FHost.DeliverBlock(half, position, systemTime, driver.FRate.load(std::memory_order_relaxed));

    for (size_t i = 0; i < driver.FOutputPorts.size(); ++i) {
        void* target = jack_port_get_buffer(driver.FOutputPorts[i], frames);
        // Outputs without a host buffer play silence.
        if (const uint8_t* source = driver.FBuffers.Output(static_cast<int32_t>(i), half))
            std::memcpy(target, source, bytes);
        else
            std::memset(target, 0, bytes);
    }
    driver.FClock.Advance(frames);
    // The half index alternates 0, 1, 0 and so on, one step per delivered block.
    driver.FHalf = half ^ 1;
    ModuleStatistics().CountBlock();
    // The value reported is JACK's worst delay since the reset in Start.
    ModuleStatistics().ReportDelay(static_cast<int64_t>(jack_get_max_delayed_usecs(driver.FClient)));
    return 0;
}

void TJackDriver::ServerShutdown(void* self) noexcept { static_cast<TJackDriver*>(self)->ServerGone(); }

void TJackDriver::ServerShutdownWithReason(jack_status_t, const char*, void* self) noexcept {
    static_cast<TJackDriver*>(self)->ServerGone();
}

// FRunning is cleared on every notice, but only the first notice reports the failure and asks the
// host for a reset.
void TJackDriver::ServerGone() noexcept {
    FRunning = false;
    if (FServerGone.exchange(true)) return;
    Fail("The JACK server has shut down");
    FHost.SendMessage(kAsioResetRequest, 0);
}

// FServerFrames always follows the server. The host is told only when buffers exist and their size
// differs: with buffers of 256 and a server moving to 512, the host gets kAsioBufferSizeChange
// with 512, and Process stops delivering in the meantime.
int TJackDriver::BufferSizeChanged(jack_nframes_t frames, void* self) noexcept {
    auto& driver = *static_cast<TJackDriver*>(self);
    driver.FServerFrames = frames;
    const uint32_t made = driver.FBufferFrames.load();
    if (made != 0 && made != frames) driver.FHost.SendMessage(kAsioBufferSizeChange, static_cast<int32_t>(frames));
    return 0;
}

int TJackDriver::SampleRateChanged(jack_nframes_t rate, void* self) noexcept {
    auto& driver = *static_cast<TJackDriver*>(self);
    // exchange stores the new rate and tells the host only when the rate really changed.
    if (driver.FRate.exchange(rate) != rate) driver.FHost.SampleRateChanged(rate);
    return 0;
}

void TJackDriver::Freewheel(int starting, void* self) noexcept {
    static_cast<TJackDriver*>(self)->FFreewheeling.store(starting != 0, std::memory_order_relaxed);
}

int TJackDriver::Xrun(void*) noexcept {
    ModuleStatistics().CountXrun();
    return 0;
}

void TJackDriver::LatencyChanged(jack_latency_callback_mode_t, void* self) noexcept {
    auto& driver = *static_cast<TJackDriver*>(self);
    // Hosts without buffers get no latency message.
    if (driver.FBufferFrames.load() != 0) driver.FHost.SendMessage(kAsioLatenciesChanged, 0);
}

}  // namespace quenthal::drivers
