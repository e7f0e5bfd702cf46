// Real-time figures of the audio path on this machine, kept as tests so one command measures them:
// they hold on a quiet machine with a real-time kernel and fail at random on a shared virtual machine
// (the JACK dummy backend alone reports xruns there). Label timing: never part of tools/test.
#include "app/Utilities.h"
#include "tests/e2e/HostRig.h"
#include "tests/e2e/JackFixtures.h"
#include "tests/e2e/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace quenthal::test {
namespace {

using namespace std::chrono_literals;
// The device name passed both to Choose and to Hooks, so the statistics read below come from the
// device the rig plays on.
constexpr const char* kJack = "JACK Audio Connection Kit";
// Expected block rate: 48000 frames per second over 1024-frame blocks gives 46.875 blocks per
// second; every test here assumes that block size at 48 kHz.
constexpr double kBlocksPerSecond = 48000.0 / 1024;

// Builds a short-lived tap and reports its Ok(); the JACK tests assert this first so that a
// missing server fails with the hint rather than partway through.
bool JackAnswers() { return TJackTap(0, 0).Ok(); }

TEST(RealTimeFigures, EightOutputsPlayTwentySecondsWithoutAnXrun) {
    ASSERT_TRUE(JackAnswers()) << "run through tools/lib/with-audio-servers";
    TTempFolder config;
    THostRig rig(config.Path());
    rig.Choose(kJack, 48000);
    std::vector<float> frequencies;
    // Eight tones at 440·(k+1) Hz, from 440 up to 3520 Hz, each at -12 dB below.
    for (int k = 0; k < 8; ++k) frequencies.push_back(440.0f * static_cast<float>(k + 1));
    rig.SetSines(frequencies, std::vector<double>(8, -12.0));
    TJackTap tap(0, 0);
    rig.StartSine(true);
    // Lets start-up settle; the xrun and block figures below are differences from this point, so
    // anything during start is not counted.
    std::this_thread::sleep_for(500ms);
    const auto before = rig.Hooks(kJack).Statistics();
    const int tapBefore = tap.Xruns();
    std::this_thread::sleep_for(20s);
    const auto after = rig.Hooks(kJack).Statistics();
    const int tapXruns = tap.Xruns() - tapBefore;
    rig.Stop();
    EXPECT_EQ(after.Xruns - before.Xruns, 0);
    EXPECT_EQ(tapXruns, 0);
    // Over 20 s the server should run 20 × 46.875 = 937.5 blocks; the tolerance of 3 accepts
    // counts from 935 to 940.
    EXPECT_NEAR(static_cast<double>(after.Blocks - before.Blocks), 20 * kBlocksPerSecond, 3);
    // The host's fault count is taken over the whole run, start included, not as a difference.
    EXPECT_EQ(rig.Host().BlockFaultCount(), 0u);
}

TEST(RealTimeFigures, TheAlsaJackBridgeRunsTheHostAtTheServersPace) {
    ASSERT_TRUE(JackAnswers()) << "run through tools/lib/with-audio-servers";
    TTempFolder config;
    // An ALSA PCM of type jack named quenthal_bridge, sending its two channels to the first two
    // system playback ports.
    config.Write("asound.conf", "pcm.quenthal_bridge {\n  type jack\n  playback_ports { 0 system:playback_1 1 "
                                "system:playback_2 }\n  hint.show on\n}\n");
    // Set before the rig is built so that ALSA reads this file when the bridge device is opened.
    setenv("ALSA_CONFIG_PATH", config.File("asound.conf").c_str(), 1);
    THostRig rig(config.Path());
    rig.Choose("ALSA quenthal_bridge", 48000);
    rig.SetSines({1000.0f, 2000.0f}, {-6.0, -6.0});
    rig.StartSine(true);
    const auto& hooks = rig.Hooks("ALSA quenthal_bridge");
    std::this_thread::sleep_for(500ms);
    const auto first = hooks.Statistics();
    // The elapsed time is measured instead of assumed because the sleep can overrun; the rate
    // divides by the real seconds.
    const auto begin = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);
    const auto last = hooks.Statistics();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    rig.Stop();
    // A 5% band: 46.875 ± about 2.34 blocks per second.
    EXPECT_NEAR((last.Blocks - first.Blocks) / seconds, kBlocksPerSecond, kBlocksPerSecond * 0.05);
    // An absolute count, so an xrun during start also fails the test.
    EXPECT_EQ(last.Xruns, 0);
}

TEST(RealTimeFigures, TheWavWritersClockPacesItInRealTime) {
    TTempFolder folder;
    folder.Write("WavFileWriter.ini", "[WAV File Writer]\nFile=" + folder.File("rt.wav") + "\n");
    TDriverHarness harness("WAV File Writer", folder.Path());
    ASSERT_TRUE(harness.Create() && harness.Init());
    // 1024-frame buffers, the block size that kBlocksPerSecond assumes.
    ASSERT_EQ(harness.CreateBuffers(1024), kAsioOK);
    ASSERT_EQ(harness.Driver().Start(), kAsioOK);
    std::this_thread::sleep_for(200ms);
    const size_t first = harness.BlockCount();
    const auto begin = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2s);
    const size_t blocks = harness.BlockCount() - first;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    harness.Driver().Stop();
    EXPECT_NEAR(blocks / seconds, kBlocksPerSecond, kBlocksPerSecond * 0.05);
    EXPECT_EQ(harness.Hooks().Statistics().Xruns, 0);
}

// Only a loose upper bound: the wait must end, not end on time.
TEST(RealTimeFigures, AWaitOfFiftyMillisecondsEndsWithinHalfASecond) {
    const auto start = std::chrono::steady_clock::now();
    WaitMs(50);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

}  // namespace
}  // namespace quenthal::test
