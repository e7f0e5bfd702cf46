// Through the real host and the engine's sine renderer to the JACK server, captured by a JACK client
// of the test: what the program plays, how it fades in, that every cycle reaches it, and what it does
// when the server goes away. Signal checks capture with the server in freewheel mode, where no block
// can be missed however late the machine wakes a thread; real-time figures are tools/soak's and the
// timing label's.
#include "tests/e2e/HostRig.h"
#include "tests/e2e/JackFixtures.h"
#include "tests/e2e/SignalAnalysis.h"
#include "tests/e2e/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace quenthal::test {
namespace {

using namespace std::chrono_literals;
constexpr const char* kJack = "JACK Audio Connection Kit";

std::vector<std::string> QuenthalPorts(int count) {
    std::vector<std::string> ports;
    for (int i = 1; i <= count; ++i) ports.push_back("Quenthal:out_" + std::to_string(i));
    return ports;
}

class HostJackTest : public ::testing::Test {
protected:
    void SetUp() override {
        TJackTap probe(0, 0);
        ASSERT_TRUE(probe.Ok()) << "no JACK server: run the suite through tools/lib/with-audio-servers";
        const auto shape = TJackServerShape::Of(probe.Client());
        FRate = shape.Rate;
        FPeriod = shape.Period;
        FOutputs = static_cast<int>(shape.DefaultDevicePorts.size());
        ASSERT_GE(FOutputs, 2) << "the server's default playback device";
    }
    TTempFolder FConfig;
    // The server's, asked of it: jackd's dummy and the PipeWire run both have 48 kHz, 1024 frames and
    // 8 ports on the default device.
    uint32_t FRate = 0;
    uint32_t FPeriod = 0;
    int FOutputs = 0;
};

TEST_F(HostJackTest, TheDriverListShowsTheBundledDrivers) {
    THostRig rig(FConfig.Path());
    const auto& list = rig.Host().DriverList();
    for (const char* name : {kJack, "WAV File Writer", "ALSA default"})
        EXPECT_NE(std::find(list.begin(), list.end(), name), list.end()) << name;
}

TEST_F(HostJackTest, EachOutputPlaysItsOwnFrequencyAtItsOwnLevel) {
    THostRig rig(FConfig.Path());
    rig.Choose(kJack, FRate);
    ASSERT_EQ(rig.Host().OutputChannelCount(), FOutputs);
    ASSERT_EQ(rig.Host().BufferSize(), FPeriod);
    std::vector<float> frequencies;
    std::vector<double> levels;
    for (int k = 0; k < FOutputs; ++k) {
        frequencies.push_back(1000.0f * static_cast<float>(k + 1));  // output 1: 1 kHz
        levels.push_back(-6.0 - 2.5 * k);
    }
    const auto gains = rig.SetSines(frequencies, levels);
    rig.StartSine(true);
    TJackTap tap(FOutputs, 1.0);
    ASSERT_TRUE(tap.Connect(QuenthalPorts(FOutputs)));
    {
        TFreewheel freewheel(tap);
        ASSERT_TRUE(freewheel.Ok());
        // Well past the 27 ms fade-in: the recording starts a second of audio after the sound.
        tap.RecordFromFirstSound();
        ASSERT_TRUE(TDriverHarness::WaitFor([&] { return tap.Frames() >= FRate; }, 30s));
        const auto& hooks = rig.Hooks(kJack);
        tap.CountAgainst([&] { return static_cast<uint64_t>(hooks.Statistics().Blocks); });
        const int recordings = RecordWithoutGaps(tap, FRate, [&] { tap.Record(); });
        ASSERT_GT(recordings, 0);
        QUENTHAL_EXPECT_WHOLE_RECORDING(tap, recordings);
        RecordProperty("recordings", recordings);
    }
    rig.Stop();
    EXPECT_EQ(rig.Host().BlockFaultCount(), 0u);

    for (int k = 0; k < FOutputs; ++k) {
        const float* samples = tap.Samples(k);
        EXPECT_NEAR(ToDb(GoertzelAmplitude(samples, FRate, frequencies[k], FRate)), ToDb(gains[k]), 0.01)
            << "output " << k + 1;
        EXPECT_NEAR(ToDb(Rms(samples, FRate) * std::sqrt(2.0)), ToDb(gains[k]), 0.01) << "nothing else on it";
        for (int other = 0; other < FOutputs; ++other) {
            if (other == k) continue;
            EXPECT_LT(ToDb(GoertzelAmplitude(samples, FRate, frequencies[other], FRate)), -120)
                << "output " << other + 1 << " leaks into output " << k + 1;
        }
    }
}

TEST_F(HostJackTest, TheFadeInRisesFromMinus90dBInSteadyStepsOfTheEightOutputs) {
    THostRig rig(FConfig.Path());
    rig.Choose(kJack, FRate);
    rig.SetSines(std::vector<float>(FOutputs, 1000.0f), std::vector<double>(FOutputs, -6.0));
    // Play silently until the capture runs, then fade in the way the start does.
    rig.Core().FMainGainL.store(1.0);
    rig.StartSine(false);
    rig.Core().FFadeDirection.store(TFadeDirection::fdNone);
    rig.Core().FFadeGain.store(0.0);
    TJackTap tap(1, 2.0);
    ASSERT_TRUE(tap.Connect(QuenthalPorts(1)));
    const auto& hooks = rig.Hooks(kJack);
    tap.CountAgainst([&] { return static_cast<uint64_t>(hooks.Statistics().Blocks); });
    {
        TFreewheel freewheel(tap);
        ASSERT_TRUE(freewheel.Ok());
        // The recording begins with the fade's first sample, whenever the fade begins. A recording in
        // which a cycle was lost or run twice (PipeWire's freewheel, under load) fades in again from
        // silence.
        const int recordings = RecordWithoutGaps(tap, 2 * FRate, [&] {
            rig.Core().FFadeDirection.store(TFadeDirection::fdNone);
            rig.Core().FFadeGain.store(0.0);
            const uint64_t silentFrom = tap.Cycles() + 4;
            while (tap.Cycles() < silentFrom) std::this_thread::sleep_for(1ms);
            tap.RecordFromFirstSound();
            rig.Core().FFadeDirection.store(TFadeDirection::fdUp);
            rig.Core().FFadeGain.store(TGeneratorCore::kFadeInStartGain);
        });
        ASSERT_GT(recordings, 0);
        QUENTHAL_EXPECT_WHOLE_RECORDING(tap, recordings);
    }
    rig.Stop();

    const float* x = tap.Samples(0);
    size_t start = 0;
    while (start < 2 * FRate && x[start] == 0.0f) ++start;
    ASSERT_LT(start + 4000, 2 * FRate) << "the fade never began";
    // Gain at sample n: the sample over the steady sample one whole number of 1 kHz periods later.
    const size_t later = FRate / 1000 * 40;  // forty 1 kHz periods
    const double stepDb = 8 * 20 * std::log10(1.001);  // eight readings per sample
    size_t full = 0;
    int checked = 0;
    for (size_t n = start; n < start + 1400; ++n) {
        const double steady = x[n + later];
        if (std::fabs(steady) < 0.2) continue;
        const double gainDb = ToDb(x[n] / steady);
        if (gainDb > -0.0001) {
            if (!full) full = n - start;
            continue;
        }
        // On a straight line in dB from the start, within one reading's step.
        EXPECT_NEAR(gainDb, -90.0 + stepDb * double(n - start), stepDb + 0.01) << "sample " << n - start;
        ++checked;
    }
    EXPECT_GT(checked, 500);
    EXPECT_NEAR(static_cast<double>(full), 1296, 24) << "10367 readings, eight per sample";
}

// Twenty seconds of eight outputs, every cycle of the server through our callback: in freewheel mode
// each output must be one unbroken sine over the whole capture (a missed or repeated block would
// break its phase and leave energy off the tone). Our callback's worst thread CPU time per block stays
// below half the period: CPU time, not wall-clock time, so a thread that waits for a CPU does not count.
TEST_F(HostJackTest, EveryCycleOfTwentySecondsReachesOurCallbackOnEightOutputs) {
    THostRig rig(FConfig.Path());
    rig.Choose(kJack, FRate);
    std::vector<float> frequencies;
    for (int k = 0; k < FOutputs; ++k) frequencies.push_back(440.0f * static_cast<float>(k + 1));
    const auto gains = rig.SetSines(frequencies, std::vector<double>(FOutputs, -12.0));
    rig.StartSine(true);
    TJackTap tap(FOutputs, 20.0);
    ASSERT_TRUE(tap.Connect(QuenthalPorts(FOutputs)));
    const auto& hooks = rig.Hooks(kJack);
    drivers::TDriverStatistics before, after;
    {
        TFreewheel freewheel(tap);
        ASSERT_TRUE(freewheel.Ok());
        tap.RecordFromFirstSound();
        ASSERT_TRUE(TDriverHarness::WaitFor([&] { return tap.Frames() >= FRate; }, 30s));  // past the fade-in
        tap.CountAgainst([&] { return static_cast<uint64_t>(hooks.Statistics().Blocks); });
        const int recordings = RecordWithoutGaps(tap, 20 * size_t{FRate}, [&] {
            before = hooks.Statistics();
            tap.Record();
        }, 120);
        after = hooks.Statistics();
        ASSERT_GT(recordings, 0);
        QUENTHAL_EXPECT_WHOLE_RECORDING(tap, recordings);
        RecordProperty("recordings", recordings);
    }
    rig.Stop();
    EXPECT_EQ(rig.Host().BlockFaultCount(), 0u);
    EXPECT_GE(after.Blocks - before.Blocks, 20 * FRate / FPeriod) << "the capture's cycles all ran our driver";
    const double periodNs = double(FPeriod) / FRate * 1e9;
    EXPECT_LT(static_cast<double>(after.MaxCallbackCpuNanoseconds), 0.5 * periodNs)
        << "worst callback CPU time " << after.MaxCallbackCpuNanoseconds / 1000 << " us";
    RecordProperty("worst_callback_cpu_us", static_cast<int>(after.MaxCallbackCpuNanoseconds / 1000));
    RecordProperty("xruns_while_not_freewheeling", static_cast<int>(after.Xruns));

    const size_t n = 20 * size_t{FRate};
    for (int k = 0; k < FOutputs; ++k) {
        const float* samples = tap.Samples(k);
        EXPECT_NEAR(ToDb(GoertzelAmplitude(samples, n, frequencies[k], FRate)), ToDb(gains[k]), 0.01)
            << "output " << k + 1;
        EXPECT_NEAR(ToDb(Rms(samples, n) * std::sqrt(2.0)), ToDb(gains[k]), 0.01)
            << "output " << k + 1 << ": nothing but its sine over the whole capture";
    }
}

TEST_F(HostJackTest, AKilledServerResetsTheHostToStoppedAndTheDriverComesBackWithIt) {
    TPrivateJackServer server("quenthal-e2e-host");
    ASSERT_TRUE(server.Start(8));
    FConfig.Write("Jack.ini", "[JACK]\nServerName=quenthal-e2e-host\n");
    THostRig rig(FConfig.Path());
    rig.Choose(kJack, 48000);
    rig.StartSine(true);
    const auto& hooks = rig.Hooks(kJack);
    ASSERT_TRUE(TDriverHarness::WaitFor([&] { return hooks.Statistics().Blocks >= 3; }, 3s));

    server.Stop(SIGKILL);
    // The request comes on the driver's thread and is acted on when the GUI queue runs.
    // The request comes on the driver's thread, maybe after notices of the start (latency changes);
    // the GUI thread acts on it when it drains. However late the driver's thread runs, the host ends
    // closed, and no drain (the reset among them) takes long.
    auto longest = std::chrono::steady_clock::duration::zero();
    ASSERT_TRUE(TDriverHarness::WaitFor(
        [&] {
            const auto begin = std::chrono::steady_clock::now();
            rig.GuiQueue().Drain();
            longest = std::max(longest, std::chrono::steady_clock::now() - begin);
            return !rig.Host().DriverOpen();
        },
        30s));
    EXPECT_LT(longest, 5s) << "the reset must not hang";
    EXPECT_FALSE(rig.Host().Active());
    EXPECT_FALSE(rig.Host().DriverOpen());
    EXPECT_EQ(rig.Errors(), std::vector<std::string>{"Asio driver failed!"});

    // Choosing the driver again while the server is gone fails cleanly.
    rig.Host().SetDriverIndex(-1);
    try {
        rig.Host().SetDriverName(kJack);
        ADD_FAILURE() << "the choice should fail without a server";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Asio driver failed!");
    }
    EXPECT_EQ(rig.Host().DriverIndex(), -1);

    ASSERT_TRUE(server.Start(8));
    rig.Choose(kJack, 48000);
    EXPECT_EQ(rig.Host().OutputChannelCount(), 8);
    rig.StartSine(true);
    EXPECT_TRUE(TDriverHarness::WaitFor([&] { return hooks.Statistics().Blocks >= 3; }, 3s));
    rig.Stop();
}

}  // namespace
}  // namespace quenthal::test
