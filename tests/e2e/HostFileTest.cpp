// Through the real host and the engine's sine renderer into drivers that keep what they get: the
// ALSA "file" plugin over a "null" slave and the WAV File Writer, compared byte by byte with the same
// blocks rendered offline and passed through the host's own clip and converter. And the ALSA-to-JACK
// bridge, which must pace the host at the server's rate.
#include "drivers/wavfile/WavFileHeader.h"
#include "tests/e2e/HostRig.h"
#include "tests/e2e/JackFixtures.h"
#include "tests/e2e/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace quenthal::test {
namespace {

using namespace std::chrono_literals;

// An unreadable or missing file gives an empty vector, which the size checks of the callers then
// reject.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Output k sounds at 997 + 211k Hz, e.g. 1208 Hz on the second output and 2474 Hz on the eighth;
// the host and the reference get the same list.
std::vector<float> Frequencies(int32_t outputs) {
    std::vector<float> frequencies;
    for (int32_t k = 0; k < outputs; ++k) frequencies.push_back(997.0f + 211.0f * static_cast<float>(k));
    return frequencies;
}

// Level k is -3k dB below full scale, e.g. -9 dB on the fourth output.
std::vector<double> Levels(int32_t outputs) {
    std::vector<double> levels;
    for (int32_t k = 0; k < outputs; ++k) levels.push_back(k == 0 ? 0.0 : -3.0 * k);  // output 1 at full scale
    return levels;
}

// Counts the bytes of `data` (whole blocks of one interleaved block's size) that differ from the
// reference, block after block.
size_t CompareBlocks(const std::vector<uint8_t>& data, size_t offset, TReferenceRender& reference, size_t& blocks) {
    size_t wrong = 0;
    blocks = 0;
    // Each pass takes the reference's next block and compares it only if all of it fits in the
    // data; a trailing partial block ends the loop uncounted.
    while (true) {
        const auto expected = reference.NextInterleavedBlock();
        if (offset + expected.size() > data.size()) break;
        for (size_t i = 0; i < expected.size(); ++i) wrong += data[offset + i] != expected[i];
        offset += expected.size();
        ++blocks;
    }
    return wrong;
}

// This file's own TFormatCase, in its own anonymous namespace, separate from the one in
// AlsaDriverTest.cpp.
struct TFormatCase {
    const char* Format;
    int32_t SampleType;
    int32_t Channels;
};

class HostAlsaFileTest : public ::testing::TestWithParam<TFormatCase> {
protected:
    TTempFolder FConfig;
};

TEST_P(HostAlsaFileTest, TheDeviceGetsTheConvertersBytesOfTheRenderedBlocks) {
    const auto& c = GetParam();
    // Only the format names the PCM, e.g. "quenthal_host_S24_3LE"; both channel counts of a format
    // use the same name in separate temporary folders.
    const std::string pcm = std::string("quenthal_host_") + c.Format;
    FConfig.Write("asound.conf", "pcm." + pcm + " {\n  type file\n  slave.pcm { type null }\n  file \"" +
                                     FConfig.File("out.raw") + "\"\n  format \"raw\"\n  hint.show on\n}\n");
    // RealTime=0 sits in the device's own section here.
    FConfig.Write("Alsa.ini", "[" + pcm + "]\nFormat=" + c.Format + "\nChannels=" + std::to_string(c.Channels) +
                                  "\nRealTime=0\n");
    // Overwrite is on, so each case points libasound at its own temporary configuration.
    setenv("ALSA_CONFIG_PATH", FConfig.File("asound.conf").c_str(), 1);
    {
        // The rig lives only in this scope, so the host and its driver are gone before out.raw is
        // read.
        THostRig rig(FConfig.Path());
        rig.Choose("ALSA " + pcm, 44100);  // not the device's first rate: the start reconfigures it
        ASSERT_EQ(rig.Host().OutputChannelCount(), c.Channels);
        ASSERT_EQ(rig.Host().GetOutputChannelInfo(0).SampleType, c.SampleType);
        ASSERT_EQ(rig.Host().SampleRate(), 44100);
        rig.SetSines(Frequencies(c.Channels), Levels(c.Channels));
        rig.StartSine(false);
        const auto& hooks = rig.Hooks("ALSA " + pcm);
        // Six blocks counted by the driver's own statistics, enough for the four whole blocks
        // checked below.
        ASSERT_TRUE(TDriverHarness::WaitFor([&] { return hooks.Statistics().Blocks >= 6; }, 5s));
        rig.Stop();
        EXPECT_EQ(rig.Host().BlockFaultCount(), 0u);
    }
    const auto data = ReadAll(FConfig.File("out.raw"));
    std::vector<double> gains;
    // dB to linear gain, 10^(level / 20), rounded to float precision: 0 dB gives 1, -3 dB about
    // 0.708.
    for (double level : Levels(c.Channels)) gains.push_back(static_cast<float>(std::pow(10.0, level / 20)));
    // The reference renders the same sines and gains at 44100 Hz in 1024-frame blocks and converts
    // them to the device's sample type.
    TReferenceRender reference(c.Channels, 44100, 1024, c.SampleType, Frequencies(c.Channels), gains);
    size_t blocks = 0;
    // Offset 0, since the raw file has no header; the comparison starts with the first rendered
    // block.
    EXPECT_EQ(CompareBlocks(data, 0, reference, blocks), 0u);
    EXPECT_GE(blocks, 4u);
    // The file must end on a block boundary: samples * channels * 1024 bytes per block.
    EXPECT_EQ(data.size() % (static_cast<size_t>(AsioSampleTypeSize(c.SampleType)) * c.Channels * 1024), 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, HostAlsaFileTest,
                         ::testing::Values(TFormatCase{"S16_LE", ASIOSTInt16LSB, 2}, TFormatCase{"S16_LE", ASIOSTInt16LSB, 8},
                                           TFormatCase{"S24_3LE", ASIOSTInt24LSB, 2}, TFormatCase{"S24_3LE", ASIOSTInt24LSB, 8},
                                           TFormatCase{"S32_LE", ASIOSTInt32LSB, 2}, TFormatCase{"S32_LE", ASIOSTInt32LSB, 8},
                                           TFormatCase{"FLOAT_LE", ASIOSTFloat32LSB, 2},
                                           TFormatCase{"FLOAT_LE", ASIOSTFloat32LSB, 8}),
                         [](const auto& info) { return std::string(info.param.Format) + "_" + std::to_string(info.param.Channels); });

// The pace of the blocks is a real-time figure (tests/timing); here: the host plays through the bridge.
TEST(HostAlsaJackBridge, TheHostPlaysThroughTheBridge) {
    // A portless tap used only to learn whether a JACK server answers.
    TJackTap probe(0, 0);
    ASSERT_TRUE(probe.Ok()) << "no JACK server: run the suite through tools/lib/with-audio-servers";
    TTempFolder config;
    // The bridge PCM sends its two channels to the server's first two physical playback ports.
    config.Write("asound.conf", "pcm.quenthal_bridge {\n  type jack\n  playback_ports { 0 system:playback_1 1 "
                                "system:playback_2 }\n  hint.show on\n}\n");
    setenv("ALSA_CONFIG_PATH", config.File("asound.conf").c_str(), 1);
    THostRig rig(config.Path());
    // 48 kHz is asked for; the assertion below checks the host ended at that rate.
    rig.Choose("ALSA quenthal_bridge", 48000);
    ASSERT_EQ(rig.Host().SampleRate(), 48000);
    rig.SetSines(Frequencies(2), Levels(2));
    rig.StartSine(true);
    const auto& hooks = rig.Hooks("ALSA quenthal_bridge");
    // The driver's block count from its test hooks; EXPECT keeps the test going so the host's
    // state is still checked after a slow start.
    EXPECT_TRUE(TDriverHarness::WaitFor([&] { return hooks.Statistics().Blocks >= 16; }, 30s));
    EXPECT_TRUE(rig.Host().Active());
    rig.Stop();
    EXPECT_EQ(rig.Host().BlockFaultCount(), 0u);
    // The host reported no error during the start, the play or the stop.
    EXPECT_TRUE(rig.Errors().empty());
}

// The device behind the bridge goes away with its server: the driver thread notices within its wait
// timeouts, asks for a reset, and the reset finds no device.
TEST(HostAlsaJackBridge, ADeviceThatVanishesWhilePlayingResetsTheHostToStopped) {
    // A server of the test's own, which it can kill without touching the server the other tests
    // use.
    TPrivateJackServer server("quenthal-e2e-alsa");
    ASSERT_TRUE(server.Start());
    // The current value is kept so it can be put back at the end of the test.
    const char* shared = std::getenv("JACK_DEFAULT_SERVER");
    const std::string sharedServer = shared ? shared : "";
    setenv("JACK_DEFAULT_SERVER", "quenthal-e2e-alsa", 1);  // what the bridge connects to
    TTempFolder config;
    config.Write("asound.conf", "pcm.quenthal_vanishing {\n  type jack\n  playback_ports { 0 system:playback_1 1 "
                                "system:playback_2 }\n  hint.show on\n}\n");
    setenv("ALSA_CONFIG_PATH", config.File("asound.conf").c_str(), 1);
    THostRig rig(config.Path());
    rig.Choose("ALSA quenthal_vanishing", 48000);
    rig.SetSines(Frequencies(2), Levels(2));
    rig.StartSine(true);
    const auto& hooks = rig.Hooks("ALSA quenthal_vanishing");
    // At least five blocks prove the bridge played before the server is killed.
    ASSERT_TRUE(TDriverHarness::WaitFor([&] { return hooks.Statistics().Blocks >= 5; }, 3s));

    // SIGKILL gives the server no chance to tell its clients; the driver has to find out by
    // itself.
    server.Stop(SIGKILL);
    // The driver's reset request lands on the GUI queue; nothing acts on it until the queue is
    // drained.
    ASSERT_TRUE(TDriverHarness::WaitFor([&] { return rig.GuiQueue().Pending() > 0; }, 10s))
        << "the driver never noticed";
    const auto begin = std::chrono::steady_clock::now();
    // Draining on this thread runs the reset, which must fail to reopen the device, and its
    // duration is timed.
    rig.GuiQueue().Drain();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s) << "the reset must not hang";
    EXPECT_FALSE(rig.Host().Active());
    EXPECT_FALSE(rig.Host().DriverOpen());
    // Exactly one error message, the driver failure, and no other.
    EXPECT_EQ(rig.Errors(), std::vector<std::string>{"Asio driver failed!"});
    // Restores JACK_DEFAULT_SERVER, or removes it if it was not set before.
    if (sharedServer.empty()) unsetenv("JACK_DEFAULT_SERVER");
    else setenv("JACK_DEFAULT_SERVER", sharedServer.c_str(), 1);
}

struct TWavCase {
    int32_t SampleType;
    int32_t Outputs;
};

class HostWavFileTest : public ::testing::TestWithParam<TWavCase> {
protected:
    TTempFolder FConfig;
};

TEST_P(HostWavFileTest, TheFileHoldsTheRenderedSignalBehindAValidHeader) {
    const auto& c = GetParam();
    const std::string path = FConfig.File("take.wav");
    // Pacing=free and BlockLimit=10 in the settings; the checks below expect exactly ten blocks in
    // the file.
    FConfig.Write("WavFileWriter.ini", "[WAV File Writer]\nOutputs=" + std::to_string(c.Outputs) + "\nSampleType=" +
                                           std::to_string(c.SampleType) + "\nPacing=free\nBlockLimit=10\nFile=" +
                                           path + "\n");
    {
        THostRig rig(FConfig.Path());
        rig.Choose("WAV File Writer", 44100);
        ASSERT_EQ(rig.Host().SampleRate(), 44100);
        ASSERT_EQ(rig.Host().OutputChannelCount(), c.Outputs);
        rig.SetSines(Frequencies(c.Outputs), Levels(c.Outputs));
        rig.StartSine(false);
        const auto& hooks = rig.Hooks("WAV File Writer");
        // The wait for ten blocks matches the block limit, so the file is complete before the
        // stop.
        ASSERT_TRUE(TDriverHarness::WaitFor([&] { return hooks.Statistics().Blocks >= 10; }, 5s));
        rig.Stop();
    }
    const auto data = ReadAll(path);
    const drivers::TWavFormat format{c.Outputs, 44100, c.SampleType};
    // Ten blocks of 1024 frames, e.g. 24-bit with eight outputs: 10 * 1024 * 3 * 8 = 245760 bytes.
    const uint64_t dataBytes = 10ull * 1024 * AsioSampleTypeSize(c.SampleType) * c.Outputs;
    // The expected header, built by the driver's own header builder for exactly this data length,
    // so its size fields must agree with the file.
    const auto header = drivers::BuildWavHeader(format, dataBytes);
    // The file holds the header and the ten blocks and nothing after them.
    ASSERT_EQ(data.size(), header.size() + dataBytes);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), data.begin()));
    std::vector<double> gains;
    for (double level : Levels(c.Outputs)) gains.push_back(static_cast<float>(std::pow(10.0, level / 20)));
    TReferenceRender reference(c.Outputs, 44100, 1024, c.SampleType, Frequencies(c.Outputs), gains);
    size_t blocks = 0;
    // The comparison starts after the header, at the first sample of the data.
    EXPECT_EQ(CompareBlocks(data, header.size(), reference, blocks), 0u);
    // Exactly ten whole blocks, none more: a block past the limit would fail this.
    EXPECT_EQ(blocks, 10u);
}

INSTANTIATE_TEST_SUITE_P(Types, HostWavFileTest,
                         ::testing::Values(TWavCase{ASIOSTFloat32LSB, 2}, TWavCase{ASIOSTInt16LSB, 2},
                                           TWavCase{ASIOSTInt24LSB, 8}),
                         [](const auto& info) {
                             // Test names take the sample type's numeric value and the output
                             // count.
                             return "type" + std::to_string(info.param.SampleType) + "_" +
                                    std::to_string(info.param.Outputs);
                         });

}  // namespace
}  // namespace quenthal::test
