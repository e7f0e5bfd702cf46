// The ALSA driver through a test-local ALSA configuration: the "file" plugin over an inline "null"
// slave records exactly the bytes the driver writes, and the JACK bridge of libasound2-plugins
// paces the stream with the JACK server's clock.
#include "tests/e2e/DriverHarness.h"
#include "tests/e2e/JackFixtures.h"
#include "tests/e2e/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace quenthal::test {
namespace {

using namespace std::chrono_literals;

// One parameter of the suite: the ALSA format name written to Alsa.ini, the ASIO sample type the
// driver must report for it, and the channel count.
struct TFormatCase {
    const char* Format;
    int32_t SampleType;
    int32_t Channels;
};

// For {"S24_3LE", ..., 8} this gives "quenthal_S24_3LE_8", used as the PCM name in asound.conf, as
// the section in Alsa.ini and, after "ALSA ", as the driver's device name.
std::string PcmName(const TFormatCase& c) { return std::string("quenthal_") + c.Format + "_" + std::to_string(c.Channels); }

// The byte that the host writes at (frame, channel, byte) in this test: different everywhere, so a
// swapped channel, a dropped frame or a misplaced byte shows.
uint8_t Pattern(int64_t frame, int32_t channel, int32_t byte) {
    // The cast keeps the low eight bits, so the values wrap modulo 256; e.g. frame 0, channel 1,
    // byte 2 gives 0 + 31 + 26 + 1 = 58.
    return static_cast<uint8_t>(frame * 7 + channel * 31 + byte * 13 + 1);
}

class AlsaFileTest : public ::testing::TestWithParam<TFormatCase> {
protected:
    // Both files must exist and ALSA_CONFIG_PATH must be set before the harness loads the driver,
    // since the driver opens the PCM by the name both files share.
    void SetUp() override {
        const auto& c = GetParam();
        FConfig.Write("asound.conf", "pcm." + PcmName(c) + " {\n  type file\n  slave.pcm { type null }\n  file \"" +
                                         FConfig.File("out.raw") + "\"\n  format \"raw\"\n  hint.show on\n}\n");
        FConfig.Write("Alsa.ini", "[ALSA]\nRealTime=0\n[" + PcmName(c) + "]\nFormat=" + c.Format +
                                      "\nChannels=" + std::to_string(c.Channels) + "\n");
        // Overwrite is on, so each parameter's SetUp replaces the path left by the previous case
        // in the same process.
        setenv("ALSA_CONFIG_PATH", FConfig.File("asound.conf").c_str(), 1);
    }
    TTempFolder FConfig;
};

TEST_P(AlsaFileTest, WritesTheHostsBytesInterleavedInTheNativeFormat) {
    const auto& c = GetParam();
    // Bytes per sample of the native format, e.g. 3 for S24_3LE; it sizes both the fill below and
    // the decoding of the file.
    const int32_t width = AsioSampleTypeSize(c.SampleType);
    {
        TDriverHarness harness("ALSA " + PcmName(c), FConfig.Path());
        ASSERT_TRUE(harness.Create());
        ASSERT_TRUE(harness.Init());
        int32_t inputs = -1, outputs = -1;
        harness.Driver().GetChannels(&inputs, &outputs);
        EXPECT_EQ(inputs, 0);
        ASSERT_EQ(outputs, c.Channels);
        TAsioChannelInfo info;
        ASSERT_EQ(harness.Driver().GetChannelInfo(&info), kAsioOK);
        EXPECT_EQ(info.SampleType, c.SampleType);
        int32_t minSize = 0, maxSize = 0, preferred = 0, granularity = 0;
        harness.Driver().GetBufferSize(&minSize, &maxSize, &preferred, &granularity);
        // The fill loop and the file check both assume 1024-frame blocks, so the driver's
        // preferred size must be exactly that.
        EXPECT_EQ(preferred, 1024);
        for (double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
            EXPECT_EQ(harness.Driver().CanSampleRate(rate), kAsioOK);
        }

        ASSERT_EQ(harness.CreateBuffers(1024), kAsioOK);
        // Runs on the driver's thread; each channel has its own non-interleaved half buffer, and
        // the frame index is offset by SamplePosition so it equals the frame's index in the
        // recorded file.
        harness.OnBlock = [&](int half, const TBlockRecord& record) {
            for (int32_t channel = 0; channel < c.Channels; ++channel) {
                auto* out = static_cast<uint8_t*>(harness.OutputHalf(channel, half));
                for (int32_t frame = 0; frame < 1024; ++frame)
                    for (int32_t byte = 0; byte < width; ++byte)
                        out[frame * width + byte] = Pattern(record.SamplePosition + frame, channel, byte);
            }
        };
        ASSERT_EQ(harness.Driver().Start(), kAsioOK);
        ASSERT_TRUE(TDriverHarness::WaitFor([&] { return harness.BlockCount() >= 8; }, 5s));
        ASSERT_EQ(harness.Driver().Stop(), kAsioOK);
        // The test-hooks statistics must report no xrun over the whole run.
        EXPECT_EQ(harness.Hooks().Statistics().Xruns, 0);
    }
    std::ifstream file(FConfig.File("out.raw"), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // One interleaved frame in the file, e.g. S16_LE with 8 channels: 2 * 8 = 16 bytes.
    const size_t frameBytes = static_cast<size_t>(width) * c.Channels;
    // At least four full blocks must have reached the file out of the eight the driver ran.
    ASSERT_GE(bytes.size(), 4 * 1024 * frameBytes);
    ASSERT_EQ(bytes.size() % frameBytes, 0u);
    size_t wrong = 0;
    // Each offset splits as frame * frameBytes + channel * width + byte; e.g. width 2, two
    // channels, at 13: frame 3, channel (13 % 4) / 2 = 0, byte 1.
    for (size_t at = 0; at < bytes.size(); ++at) {
        const auto frame = static_cast<int64_t>(at / frameBytes);
        const auto channel = static_cast<int32_t>(at % frameBytes / width);
        const auto byte = static_cast<int32_t>(at % width);
        // Mismatches are counted rather than asserted one by one, so a broken run reports one
        // number instead of a failure per byte.
        wrong += bytes[at] != Pattern(frame, channel, byte);
    }
    EXPECT_EQ(wrong, 0u);
}

// The name generator turns each case into a test name such as "S16_LE_8".
INSTANTIATE_TEST_SUITE_P(Formats, AlsaFileTest,
                         ::testing::Values(TFormatCase{"S16_LE", ASIOSTInt16LSB, 2}, TFormatCase{"S16_LE", ASIOSTInt16LSB, 8},
                                           TFormatCase{"S24_3LE", ASIOSTInt24LSB, 2}, TFormatCase{"S24_3LE", ASIOSTInt24LSB, 8},
                                           TFormatCase{"S32_LE", ASIOSTInt32LSB, 2}, TFormatCase{"S32_LE", ASIOSTInt32LSB, 8},
                                           TFormatCase{"FLOAT_LE", ASIOSTFloat32LSB, 2},
                                           TFormatCase{"FLOAT_LE", ASIOSTFloat32LSB, 8}),
                         [](const auto& info) { return std::string(info.param.Format) + "_" + std::to_string(info.param.Channels); });

// Only asound.conf is written here; tests call UseConfig before creating anything that loads the
// driver.
class AlsaDeviceTest : public ::testing::Test {
protected:
    void UseConfig(const std::string& text) {
        FConfig.Write("asound.conf", text);
        setenv("ALSA_CONFIG_PATH", FConfig.File("asound.conf").c_str(), 1);
    }
    TTempFolder FConfig;
};

TEST_F(AlsaDeviceTest, ListsEveryPlaybackPcmAndDefault) {
    // Two null PCMs with hint.show on, each expected to appear as its own driver next to "ALSA
    // default".
    UseConfig("pcm.quenthal_a { type null hint.show on }\npcm.quenthal_b { type null hint.show on }\n");
    // The registry scans only the build tree's driver folder, and the ALSA devices are read
    // through its software\asio key as the host reads them.
    TDriverRegistry registry({TestDriverFolder()}, "");
    const auto names = registry.SubKeyNames(TRegistryRoot::LocalMachine, "software\\asio");
    for (const char* expected : {"ALSA default", "ALSA quenthal_a", "ALSA quenthal_b"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}

TEST_F(AlsaDeviceTest, AnAbsentDeviceFailsInitAtOnce) {
    // The PCM names a hw card; Init must fail and come back in under two seconds rather than wait
    // on the missing device.
    UseConfig("pcm.quenthal_gone { type hw card 57 hint.show on }\n");
    TDriverHarness harness("ALSA quenthal_gone", FConfig.Path());
    ASSERT_TRUE(harness.Create());
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(harness.Init());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
}

// The rate of the blocks is a real-time figure (tests/timing); here: the bridge takes the server's
// rate only and runs the driver's blocks.
TEST_F(AlsaDeviceTest, TheJackBridgeRunsAtTheServersRate) {
    // A tap with no ports serves only as a probe: Ok() is false when no JACK server answers.
    TJackTap probe(0, 0);
    ASSERT_TRUE(probe.Ok()) << "no JACK server: run the suite through tools/lib/with-audio-servers";
    // The jack plugin maps the PCM's channels 0 and 1 to the server's first two physical playback
    // ports.
    UseConfig("pcm.quenthal_jack {\n  type jack\n  playback_ports { 0 system:playback_1 1 system:playback_2 }\n"
              "  hint.show on\n}\n");
    TDriverHarness harness("ALSA quenthal_jack", FConfig.Path());
    ASSERT_TRUE(harness.Create());
    ASSERT_TRUE(harness.Init());
    // The test expects the server at 48 kHz; with the bridge the driver can offer no other rate.
    ASSERT_EQ(harness.Driver().CanSampleRate(48000), kAsioOK);
    EXPECT_NE(harness.Driver().CanSampleRate(44100), kAsioOK) << "the bridge runs at the server's rate";
    ASSERT_EQ(harness.CreateBuffers(1024), kAsioOK);
    ASSERT_EQ(harness.Driver().Start(), kAsioOK);
    // EXPECT rather than ASSERT, so the blocks that did arrive are still checked below.
    EXPECT_TRUE(TDriverHarness::WaitFor([&] { return harness.BlockCount() >= 16; }, 30s));
    harness.Driver().Stop();
    // Counted after Stop, so no block is added while the loop reads the records.
    const size_t stopped = harness.BlockCount();
    // Block i must use half i % 2 and start at i * 1024, e.g. block 3 at half 1 and position 3072;
    // a skipped or repeated block breaks both.
    for (size_t i = 0; i < stopped; ++i) {
        EXPECT_EQ(harness.Block(i).Half, static_cast<int>(i % 2));
        EXPECT_EQ(harness.Block(i).SamplePosition, static_cast<int64_t>(i) * 1024);
    }
}

}  // namespace
}  // namespace quenthal::test
