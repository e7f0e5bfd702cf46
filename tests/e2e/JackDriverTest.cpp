// The JACK driver against the real server that tools/lib/with-audio-servers starts: jackd on its
// dummy backend (8 playback and 2 capture ports) or, with --pipewire, a PipeWire with two null sinks
// and no capture port. The tests ask the server for its shape instead of assuming one.
#include "drivers/jack/JackDevices.h"
#include "tests/e2e/DriverHarness.h"
#include "tests/e2e/JackFixtures.h"
#include "tests/e2e/SignalAnalysis.h"
#include "tests/e2e/TempFolder.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace quenthal::test {
namespace {

using namespace std::chrono_literals;
using drivers::JackDevicePorts;
using drivers::JackDevicesOf;

// Each test starts by asking the running server for its rate, period, ports and latencies, and
// fails at once when no server can be reached.
class JackDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A tap with no ports and no recording room serves only as a client for queries.
        TJackTap probe(0, 0);
        ASSERT_TRUE(probe.Ok()) << "no JACK server: run the suite through tools/lib/with-audio-servers";
        FShape = TJackServerShape::Of(probe.Client());
        // The period is narrowed to int32_t because the driver's buffer sizes are int32_t.
        FPeriod = static_cast<int32_t>(FShape.Period);
        FRate = static_cast<double>(FShape.Rate);
    }
    // A fresh folder that the driver reads its settings from; tests write Jack.ini into it before
    // Init.
    TTempFolder FConfig;
    TJackServerShape FShape;
    int32_t FPeriod = 0;
    double FRate = 0;
};

// The buffer size range collapses to the server's period, and only the server's rate is accepted.
TEST_F(JackDriverTest, ReportsTheServersShapeAndOnlyItsPeriodAndRate) {
    const auto& shape = FShape;
    ASSERT_FALSE(shape.DefaultDevicePorts.empty());
    TDriverHarness harness("JACK", FConfig.Path());
    ASSERT_TRUE(harness.Create());
    ASSERT_TRUE(harness.Init());
    auto& driver = harness.Driver();
    int32_t inputs = -1, outputs = -1;
    ASSERT_EQ(driver.GetChannels(&inputs, &outputs), kAsioOK);
    // One per playback port of the default device, at least 2; one per physical capture port.
    EXPECT_EQ(outputs, std::max<int32_t>(2, static_cast<int32_t>(shape.DefaultDevicePorts.size())));
    // Capture ports become inputs one to one; with PipeWire's single null sink setup that count is
    // 0.
    EXPECT_EQ(inputs, static_cast<int32_t>(shape.CapturePorts.size()));
    const auto period = static_cast<int32_t>(shape.Period);
    int32_t minSize = 0, maxSize = 0, preferred = 0, granularity = -5;
    driver.GetBufferSize(&minSize, &maxSize, &preferred, &granularity);
    EXPECT_EQ(minSize, period);
    EXPECT_EQ(maxSize, period);
    EXPECT_EQ(preferred, period);
    EXPECT_EQ(driver.CanSampleRate(shape.Rate), kAsioOK);
    // The usual rates other than the server's own must all be refused.
    for (double other : {44100.0, 48000.0, 96000.0, 192000.0}) {
        if (other != shape.Rate) {
            EXPECT_NE(driver.CanSampleRate(other), kAsioOK) << other;
        }
    }
    double rate = 0;
    driver.GetSampleRate(&rate);
    EXPECT_EQ(rate, shape.Rate);
    // input 0 walks the outputs, input 1 the inputs.
    for (int input = 0; input < 2; ++input) {
        for (int32_t channel = 0; channel < (input ? inputs : outputs); ++channel) {
            TAsioChannelInfo info;
            info.Channel = channel;
            info.IsInput = input;
            ASSERT_EQ(driver.GetChannelInfo(&info), kAsioOK);
            EXPECT_EQ(info.SampleType, ASIOSTFloat32LSB);
            // The channel name must end with a NUL inside its fixed-size array.
            EXPECT_NE(std::memchr(info.Name, 0, sizeof info.Name), nullptr);
        }
    }
    // A channel index equal to the count is one past the last channel.
    TAsioChannelInfo beyond;
    beyond.Channel = outputs;
    EXPECT_NE(driver.GetChannelInfo(&beyond), kAsioOK);
    int32_t inputLatency = -1, outputLatency = -1;
    ASSERT_EQ(driver.GetLatencies(&inputLatency, &outputLatency), kAsioOK);
    EXPECT_EQ(inputLatency, static_cast<int32_t>(shape.CaptureLatency));    // jackd's dummy: 1024
    EXPECT_EQ(outputLatency, static_cast<int32_t>(shape.PlaybackLatency));  // jackd's dummy: 2048
    // A request with no channels and no info array is refused.
    EXPECT_EQ(driver.CreateBuffers(nullptr, 0, period, nullptr), kAsioInvalidMode);
    // Half the period, 512 for a 1024 period, is refused as well.
    EXPECT_EQ(harness.CreateBuffers(period / 2), kAsioInvalidMode) << "only the server's period is a buffer size";
}

TEST_F(JackDriverTest, BlocksAlternateHalvesWithTimeInfoAndReachThePlaybackPorts) {
    TDriverHarness harness("JACK", FConfig.Path());
    ASSERT_TRUE(harness.Create() && harness.Init());
    ASSERT_EQ(harness.CreateBuffers(FPeriod), kAsioOK);
    // Two input ports with 2 seconds of room, more than the one second recorded below.
    TJackTap tap(2, 2.0);
    ASSERT_TRUE(tap.Ok());
    // Output 1: 1 kHz at -6 dBFS, output 2: 3 kHz at -20 dBFS, phase-continuous over the blocks.
    harness.OnBlock = [&](int half, const TBlockRecord& record) {
        // Every block fills both channels of the half the driver just switched to. The sample
        // index SamplePosition + i keeps the phase continuous across blocks: 0.5 is -6.02 dBFS and
        // 0.1 is -20 dBFS.
        for (int channel = 0; channel < 2; ++channel) {
            auto* out = static_cast<float*>(harness.OutputHalf(channel, half));
            const double frequency = channel == 0 ? 1000 : 3000;
            const double amplitude = channel == 0 ? 0.5 : 0.1;
            for (int i = 0; i < FPeriod; ++i)
                out[i] = static_cast<float>(
                    amplitude * std::sin(2 * M_PI * frequency * double(record.SamplePosition + i) / FRate));
        }
    };
    // The tap is connected to the driver's first two playback ports only after Start.
    ASSERT_EQ(harness.Driver().Start(), kAsioOK);
    ASSERT_TRUE(tap.Connect({"Quenthal:out_1", "Quenthal:out_2"}));
    {
        // Freewheel: every cycle runs both clients, so the capture has no gap however late a thread wakes.
        TFreewheel freewheel(tap);
        ASSERT_TRUE(freewheel.Ok());
        // The tap reads the harness's block count each recorded cycle and counts a gap when it did
        // not rise by exactly one.
        tap.CountAgainst([&] { return static_cast<uint64_t>(harness.BlockCount()); });
        // FShape.Rate frames are one second of audio, 48000 at 48 kHz, recorded from the first
        // nonzero sample.
        const int recordings = RecordWithoutGaps(tap, FShape.Rate, [&] { tap.RecordFromFirstSound(); });
        ASSERT_GT(recordings, 0);
        QUENTHAL_EXPECT_WHOLE_RECORDING(tap, recordings);
        RecordProperty("recordings", recordings);
    }
    // Deactivated only after the freewheel: jackd leaves a client that deactivates while freewheeling
    // waiting for 5 s and its freewheel driver failing for the next test.
    ASSERT_EQ(harness.Driver().Stop(), kAsioOK);
    // The count right after Stop must stay the same for 100 ms.
    const size_t stopped = harness.BlockCount();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(harness.BlockCount(), stopped) << "no block after Stop";

    // At least 10 blocks so that the alternation and the timestamps are checked over several
    // cycles.
    ASSERT_GE(stopped, 10u);
    // Block i uses half i % 2 and starts at i periods: block 3 at a 1024 period starts at sample
    // 3072.
    for (size_t i = 0; i < stopped; ++i) {
        const auto block = harness.Block(i);
        EXPECT_EQ(block.Half, static_cast<int>(i % 2));
        EXPECT_EQ(block.Direct, 1);
        EXPECT_EQ(block.SamplePosition, static_cast<int64_t>(i) * FPeriod);
        EXPECT_EQ(block.SampleRate, FRate);
        // Both time flags must be set; other flag bits are masked out.
        EXPECT_EQ(block.Flags & (kAsioSamplePositionValid | kAsioSystemTimeValid),
                  kAsioSamplePositionValid | kAsioSystemTimeValid);
        if (i > 0) {
            EXPECT_GT(block.SystemTime, harness.Block(i - 1).SystemTime);
        }
    }
    const float* one = tap.Samples(0);
    const float* two = tap.Samples(1);
    // The tones must arrive within 0.01 dB of what was written, and each channel's other tone must
    // stay below -100 dB, which shows that the channels are neither mixed nor swapped.
    EXPECT_NEAR(ToDb(GoertzelAmplitude(one, FShape.Rate, 1000, FRate)), ToDb(0.5), 0.01);
    EXPECT_NEAR(ToDb(GoertzelAmplitude(two, FShape.Rate, 3000, FRate)), ToDb(0.1), 0.01);
    EXPECT_LT(ToDb(GoertzelAmplitude(one, FShape.Rate, 3000, FRate)), -100);
    EXPECT_LT(ToDb(GoertzelAmplitude(two, FShape.Rate, 1000, FRate)), -100);
    TAsioInt64 position, time;
    // After Stop the driver reports the sample position as not advancing.
    EXPECT_EQ(harness.Driver().GetSamplePosition(&position, &time), kAsioSPNotAdvancing);
    EXPECT_EQ(harness.Driver().DisposeBuffers(), kAsioOK);
}

// With time info declined, the driver falls back to plain buffer switches, and GetSamplePosition
// still counts frames.
TEST_F(JackDriverTest, WithoutTimeInfoTheHostGetsPlainBufferSwitches) {
    TDriverHarness harness("JACK", FConfig.Path());
    harness.AnswerTimeInfo = false;
    ASSERT_TRUE(harness.Create() && harness.Init());
    ASSERT_EQ(harness.CreateBuffers(FPeriod), kAsioOK);
    ASSERT_EQ(harness.Driver().Start(), kAsioOK);
    // Blocks start at 0, P, 2P and 3P, so four blocks put the position at least 3 periods in.
    ASSERT_TRUE(TDriverHarness::WaitFor([&] { return harness.BlockCount() >= 4; }, 3s));
    TAsioInt64 position, time;
    EXPECT_EQ(harness.Driver().GetSamplePosition(&position, &time), kAsioOK);
    EXPECT_GE(AsioInt64ToInt64(position), 3 * FPeriod);
    harness.Driver().Stop();
    EXPECT_EQ(harness.Block(0).Flags, 0u);  // recorded from bufferSwitch, which carries no time
    EXPECT_EQ(harness.Block(1).Half, 1);
}

// With no server of the configured name, Init must fail within 5 seconds and give a readable
// reason.
TEST_F(JackDriverTest, NoServerMeansInitFailsAtOnce) {
    // A server name that no server uses.
    FConfig.Write("Jack.ini", "[JACK]\nServerName=quenthal-nobody-runs-this\n");
    TDriverHarness harness("JACK", FConfig.Path());
    ASSERT_TRUE(harness.Create());
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(harness.Init());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    char text[128];
    harness.Driver().GetErrorMessage(text);
    EXPECT_STREQ(text, "No JACK server is running");
}

// Halving the server's period must reach the host as a buffer size change request carrying the new
// size.
TEST_F(JackDriverTest, ABufferSizeChangeOfTheServerAsksTheHostToRebuild) {
    TDriverHarness harness("JACK", FConfig.Path());
    ASSERT_TRUE(harness.Create() && harness.Init());
    ASSERT_EQ(harness.CreateBuffers(FPeriod), kAsioOK);
    ASSERT_EQ(harness.Driver().Start(), kAsioOK);
    // A second client used only to change the server's buffer size.
    TJackTap other(0, 0);
    const int32_t half = FPeriod / 2;
    // Example: a 1024 period is set to 512; JACK returns 0 on success.
    ASSERT_EQ(jack_set_buffer_size(other.Client(), static_cast<jack_nframes_t>(half)), 0);
    // Polls the harness's recorded messages for a buffer size change with the new value, for up to
    // 5 seconds.
    const bool asked = TDriverHarness::WaitFor(
        [&] {
            for (const auto& message : harness.Messages())
                if (message.Selector == kAsioBufferSizeChange && message.Value == half) return true;
            return false;
        },
        5s);
    // The period is restored before the expectations, so a failed check does not leave later tests
    // on the halved period.
    jack_set_buffer_size(other.Client(), FShape.Period);
    EXPECT_TRUE(asked);
    int32_t minSize = 0, maxSize = 0, preferred = 0, granularity = 0;
    harness.Driver().GetBufferSize(&minSize, &maxSize, &preferred, &granularity);
    harness.Driver().Stop();
    // Either size is accepted, depending on whether the driver has already seen the period
    // restored.
    EXPECT_TRUE(preferred == half || preferred == FPeriod) << preferred;  // the period again once it is back
}

// A private server so that killing it does not disturb the shared one the other tests use.
TEST_F(JackDriverTest, AServerThatDiesWhilePlayingAsksForAResetAndNeverHangs) {
    TPrivateJackServer server("quenthal-e2e-restart");
    ASSERT_TRUE(server.Start());
    FConfig.Write("Jack.ini", "[JACK]\nServerName=quenthal-e2e-restart\n");
    TDriverHarness harness("JACK", FConfig.Path());
    ASSERT_TRUE(harness.Create() && harness.Init());
    ASSERT_EQ(harness.CreateBuffers(FPeriod), kAsioOK);
    ASSERT_EQ(harness.Driver().Start(), kAsioOK);
    ASSERT_TRUE(TDriverHarness::WaitFor([&] { return harness.BlockCount() >= 3; }, 3s));

    // SIGKILL gives the server no chance to say goodbye; the driver learns of the loss only
    // through the library's shutdown notice.
    server.Stop(SIGKILL);
    // Counts the reset requests among all messages recorded so far.
    const auto resets = [&] {
        const auto messages = harness.Messages();
        return std::count_if(messages.begin(), messages.end(),
                             [](const TMessageRecord& message) { return message.Selector == kAsioResetRequest; });
    };
    ASSERT_TRUE(TDriverHarness::WaitFor([&] { return resets() > 0; }, 10s));
    // Both shutdown notices are registered; whichever the library calls, and if it called both, the
    // host hears of the lost server once.
    std::this_thread::sleep_for(500ms);
    // After a further 500 ms the count must still be exactly one.
    EXPECT_EQ(resets(), 1);
    char text[128];
    harness.Driver().GetErrorMessage(text);
    EXPECT_STREQ(text, "The JACK server has shut down");
    // What the host's reset does: stop, dispose, release, a new object, Init.
    const auto begin = std::chrono::steady_clock::now();
    // Stop on a driver whose server is gone must still succeed, and quickly.
    EXPECT_EQ(harness.Driver().Stop(), kAsioOK);
    harness.ReleaseDriver();
    ASSERT_TRUE(harness.Create());
    // A new driver object cannot initialise while the server is down, and must say so at once.
    EXPECT_FALSE(harness.Init());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);

    // The same server name comes back, and a new driver object must play on it again.
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(harness.Create());
    ASSERT_TRUE(harness.Init());
    ASSERT_EQ(harness.CreateBuffers(FPeriod), kAsioOK);
    ASSERT_EQ(harness.Driver().Start(), kAsioOK);
    EXPECT_TRUE(TDriverHarness::WaitFor([&] { return harness.BlockCount() >= 3; }, 3s));
    harness.ReleaseDriver();
}

// A client with physical playback ports stands in for a second sound card on jackd, whose dummy
// backend has only "system"; the PipeWire run has two null sinks of its own.
class TExtraDevice {
public:
    // The ports are flagged physical, input and terminal so that they are listed among the
    // physical playback ports like a card's. The process callback does nothing, and a failed open
    // leaves the object without a client and without ports.
    explicit TExtraDevice(int ports) {
        FClient = jack_client_open("quenthal_card", JackNoStartServer, nullptr);
        if (!FClient) return;
        for (int i = 1; i <= ports; ++i)
            jack_port_register(FClient, ("playback_" + std::to_string(i)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                               JackPortIsInput | JackPortIsPhysical | JackPortIsTerminal, 0);
        jack_set_process_callback(FClient, [](jack_nframes_t, void*) noexcept { return 0; }, nullptr);
        jack_activate(FClient);
    }
    ~TExtraDevice() {
        if (FClient) {
            jack_deactivate(FClient);
            jack_client_close(FClient);
        }
    }

private:
    jack_client_t* FClient = nullptr;
};

// Which ports Quenthal:out_N is connected to.
std::vector<std::string> ConnectionsOf(jack_client_t* client, int output) {
    std::vector<std::string> names;
    // Empty when the driver has no such port, for example when it is not running.
    jack_port_t* port = jack_port_by_name(client, ("Quenthal:out_" + std::to_string(output)).c_str());
    if (!port) return names;
    // A null result from the library means no connections.
    if (const char** connections = jack_port_get_all_connections(client, port)) {
        for (const char** name = connections; *name; ++name) names.emplace_back(*name);
        jack_free(connections);
    }
    return names;
}

// pw-metadata on the suite's PipeWire: which sink is the default.
bool SetPipeWireDefaultSink(const std::string& sink) {
    // The sink name is placed inside a JSON string within single quotes; output is discarded and
    // only a zero exit status counts as success.
    const std::string command = "pw-metadata -n default 0 default.audio.sink '{ \"name\": \"" + sink +
                                "\" }' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Device= chooses whose ports the outputs are: empty for the first device, a device name for that
// device's ports, "*" for all playback ports.
TEST_F(JackDriverTest, OutputsAreThePortsOfOneDeviceTheDefaultOrTheChosenOneOrAll) {
    std::unique_ptr<TExtraDevice> extra;
    TJackTap probe(0, 0);
    // On a server with fewer than two playback devices, a 3-port extra device is added, and the
    // shape is read again through the probe so it includes it.
    if (JackDevicesOf(FShape.PlaybackPorts).size() < 2) extra = std::make_unique<TExtraDevice>(3);
    const auto all = TJackServerShape::Of(probe.Client()).PlaybackPorts;
    const auto devices = JackDevicesOf(all);
    ASSERT_GE(devices.size(), 2u) << "two playback devices";
    const auto portsOf = [&](const std::string& device) { return *JackDevicePorts(all, device); };

    struct TCase {
        std::string Device;
        std::vector<std::string> Ports;
    };
    // The three cases in order: default device, second device, all devices.
    const TCase cases[] = {{"", portsOf(devices[0])}, {devices[1], portsOf(devices[1])}, {"*", all}};
    for (const auto& c : cases) {
        SCOPED_TRACE("Device=" + c.Device);
        FConfig.Write("Jack.ini", "[JACK]\nDevice=" + c.Device + "\n");
        TDriverHarness harness("JACK", FConfig.Path());
        ASSERT_TRUE(harness.Create() && harness.Init());
        int32_t inputs = 0, outputs = 0;
        ASSERT_EQ(harness.Driver().GetChannels(&inputs, &outputs), kAsioOK);
        // There are at least 2 outputs even for a device with a single port.
        EXPECT_EQ(outputs, std::max<int32_t>(2, static_cast<int32_t>(c.Ports.size())));
        ASSERT_EQ(harness.CreateBuffers(FPeriod), kAsioOK);
        ASSERT_EQ(harness.Driver().Start(), kAsioOK);
        // A connection shows in the graph from the server's next cycle on.
        const auto wired = [&](size_t i) { return ConnectionsOf(probe.Client(), static_cast<int>(i + 1)); };
        // Waits for these very connections: the last driver's may still show for a moment on PipeWire.
        const auto allWired = [&] {
            for (size_t i = 0; i < c.Ports.size(); ++i)
                if (wired(i) != std::vector<std::string>{c.Ports[i]}) return false;
            return true;
        };
        // The wait's result is not checked; the expectations below report any output that is still
        // wrong.
        TDriverHarness::WaitFor(allWired, 10s);
        for (size_t i = 0; i < c.Ports.size(); ++i)
            EXPECT_EQ(wired(i), std::vector<std::string>{c.Ports[i]})
                << "out_" << i + 1 << " goes to the device's port " << i + 1 << " and nowhere else";
        // Outputs beyond the device's ports, such as out_2 on a 1-port device, stay unconnected.
        for (int32_t i = static_cast<int32_t>(c.Ports.size()); i < outputs; ++i)
            EXPECT_TRUE(ConnectionsOf(probe.Client(), i + 1).empty());
        // Released before the next case so its ports and connections go away.
        harness.ReleaseDriver();
    }

    // Outputs= keeps its meaning on the chosen device: that many outputs, the device's ports in order.
    FConfig.Write("Jack.ini", "[JACK]\nDevice=" + devices[1] + "\nOutputs=1\n");
    {
        TDriverHarness harness("JACK", FConfig.Path());
        ASSERT_TRUE(harness.Create() && harness.Init());
        int32_t inputs = 0, outputs = 0;
        harness.Driver().GetChannels(&inputs, &outputs);
        EXPECT_EQ(outputs, 1);
        ASSERT_EQ(harness.CreateBuffers(FPeriod), kAsioOK);
        ASSERT_EQ(harness.Driver().Start(), kAsioOK);
        // With Outputs=1, the single output goes to the chosen device's first port.
        const std::vector<std::string> first(1, portsOf(devices[1]).front());
        TDriverHarness::WaitFor([&] { return ConnectionsOf(probe.Client(), 1) == first; }, 10s);
        EXPECT_EQ(ConnectionsOf(probe.Client(), 1), first);
        harness.ReleaseDriver();
    }

    // A device name that no port belongs to.
    FConfig.Write("Jack.ini", "[JACK]\nDevice=No Such Card\n");
    TDriverHarness missing("JACK", FConfig.Path());
    ASSERT_TRUE(missing.Create());
    EXPECT_FALSE(missing.Init()) << "a named device that is not there is not replaced by another";
    char text[128];
    missing.Driver().GetErrorMessage(text);
    EXPECT_STREQ(text, "No JACK playback device \"No Such Card\"");
}

// PipeWire's JACK lists the default sink's ports first, so the driver's default follows the
// desktop's choice of output, not the order in which the sinks appeared.
TEST_F(JackDriverTest, OnPipeWireTheDefaultDeviceIsTheDefaultSink) {
    // On jackd the first device is already the default, which the previous test covers.
    if (!OnPipeWire()) GTEST_SKIP() << "jackd has no default sink; its first device is the default";
    // The suite's PipeWire starts with quenthal_sink listed first as the default sink.
    ASSERT_EQ(JackDevicesOf(FShape.PlaybackPorts).front(), "quenthal_sink");
    ASSERT_TRUE(SetPipeWireDefaultSink("quenthal_other"));
    TDriverHarness harness("JACK", FConfig.Path());
    const bool created = harness.Create() && harness.Init();
    int32_t inputs = 0, outputs = 0;
    // The steps run only while each one succeeds, so the default sink below is always restored
    // before anything is asserted.
    if (created && harness.CreateBuffers(FPeriod) == kAsioOK && harness.Driver().Start() == kAsioOK) {
        harness.Driver().GetChannels(&inputs, &outputs);
        TJackTap probe(0, 0);
        // Waits until out_2 has its one connection; out_1 is then checked against the new default
        // sink's first port.
        TDriverHarness::WaitFor([&] { return ConnectionsOf(probe.Client(), 2).size() == 1; }, 10s);
        EXPECT_EQ(ConnectionsOf(probe.Client(), 1), std::vector<std::string>{"quenthal_other:playback_AUX0"});
        EXPECT_EQ(ConnectionsOf(probe.Client(), 2), std::vector<std::string>{"quenthal_other:playback_AUX1"});
    }
    harness.ReleaseDriver();
    ASSERT_TRUE(SetPipeWireDefaultSink("quenthal_sink"));
    ASSERT_TRUE(created);
    EXPECT_EQ(outputs, 2);
}

}  // namespace
}  // namespace quenthal::test
