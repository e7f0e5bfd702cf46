// The WAV File Writer through the driver interface: free-running for a known number of blocks, then
// the file checked byte by byte and read back by sox.
#include "drivers/wavfile/WavFileHeader.h"
#include "tests/e2e/DriverHarness.h"
#include "tests/e2e/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

namespace quenthal::test {
namespace {

using namespace std::chrono_literals;
using drivers::BuildWavHeader;
using drivers::TWavFormat;

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> chunk;
        while (fgets(chunk.data(), chunk.size(), pipe)) output += chunk.data();
        pclose(pipe);
    }
    return output;
}

struct TWavCase {
    int32_t SampleType;
    int32_t Outputs;
    const char* SoxEncoding;
};

class WavFileWriterTest : public ::testing::TestWithParam<TWavCase> {
protected:
    TTempFolder FFolder;
};

TEST_P(WavFileWriterTest, WritesAValidWavOfExactlyTheRenderedBlocks) {
    const auto& c = GetParam();
    const std::string path = FFolder.File("out/take.wav");
    FFolder.Write("WavFileWriter.ini", "[WAV File Writer]\nOutputs=" + std::to_string(c.Outputs) + "\nSampleType=" +
                                           std::to_string(c.SampleType) + "\nPacing=free\nBlockLimit=6\nFile=" +
                                           path + "\n");
    const int32_t width = AsioSampleTypeSize(c.SampleType);
    {
        TDriverHarness harness("WAV File Writer", FFolder.Path());
        ASSERT_TRUE(harness.Create() && harness.Init());
        for (double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
            EXPECT_EQ(harness.Driver().CanSampleRate(rate), kAsioOK);
        }
        EXPECT_NE(harness.Driver().CanSampleRate(22050), kAsioOK);
        ASSERT_EQ(harness.Driver().SetSampleRate(96000), kAsioOK);
        ASSERT_EQ(harness.CreateBuffers(1024), kAsioOK);
        ASSERT_EQ(harness.Outputs(), c.Outputs);
        // Byte i of a channel's half gets (SamplePosition * width + i) * 3 + channel * 101,
        // truncated to a byte. The value depends on frame, byte and channel, so a swapped channel,
        // shifted block or reordered byte shows up. For example, 16-bit, SamplePosition 1024,
        // channel 1, i 0 gives (2048 * 3 + 101) mod 256 = 101.
        harness.OnBlock = [&](int half, const TBlockRecord& record) {
            for (int32_t channel = 0; channel < c.Outputs; ++channel) {
                auto* out = static_cast<uint8_t*>(harness.OutputHalf(channel, half));
                for (int32_t i = 0; i < 1024 * width; ++i)
                    out[i] = static_cast<uint8_t>((record.SamplePosition * width + i) * 3 + channel * 101);
            }
        };
        ASSERT_EQ(harness.Driver().Start(), kAsioOK);
        // Waits for the sixth block, then lingers 20 ms so that a seventh block past BlockLimit
        // would be counted.
        ASSERT_TRUE(TDriverHarness::WaitFor([&] { return harness.BlockCount() >= 6; }, 5s));
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(harness.BlockCount(), 6u) << "free-running stops at its block limit";
        ASSERT_EQ(harness.Driver().Stop(), kAsioOK);
    }
    const auto bytes = ReadAll(path);
    const TWavFormat format{c.Outputs, 96000, c.SampleType};
    // Payload size is blocks × frames × bytes per sample × outputs. For example, 24-bit with 3
    // outputs gives 6 * 1024 * 3 * 3 = 55296 bytes.
    const uint64_t dataBytes = 6ull * 1024 * width * c.Outputs;
    const auto header = BuildWavHeader(format, dataBytes);
    // The file must be exactly header plus payload, with no trailing bytes.
    ASSERT_EQ(bytes.size(), header.size() + dataBytes);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    size_t wrong = 0;
    for (uint64_t at = 0; at < dataBytes; ++at) {
        // Splits an offset into interleaved frame, channel and byte within the sample. For
        // example, width 3 and 3 outputs at offset 10 give frame 1, channel 0, byte 1. Then frame
        // * width + byte equals the SamplePosition * width + i the block callback used.
        const uint64_t frame = at / (width * c.Outputs);
        const uint64_t channel = at / width % c.Outputs;
        const uint64_t byte = at % width;
        wrong += bytes[header.size() + at] != static_cast<uint8_t>((frame * width + byte) * 3 + channel * 101);
    }
    EXPECT_EQ(wrong, 0u);

    // stderr is redirected so that soxi's own error text also reaches the checks below.
    const std::string info = RunCommand("soxi '" + path + "' 2>&1");
    EXPECT_NE(info.find("Channels       : " + std::to_string(c.Outputs)), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate    : 96000"), std::string::npos) << info;
    // 6 blocks of 1024 frames are 6144 samples per channel.
    EXPECT_NE(info.find("= 6144 samples"), std::string::npos) << info;
    EXPECT_NE(info.find(c.SoxEncoding), std::string::npos) << info;
    EXPECT_EQ(info.find("FAIL"), std::string::npos) << info;
}

// The 24-bit case with 3 outputs makes a frame of 9 bytes, an odd width, and the 64-bit case uses
// 8 outputs.
INSTANTIATE_TEST_SUITE_P(Types, WavFileWriterTest,
                         ::testing::Values(TWavCase{ASIOSTInt16LSB, 2, "16-bit Signed Integer PCM"},
                                           TWavCase{ASIOSTInt24LSB, 3, "24-bit Signed Integer PCM"},
                                           TWavCase{ASIOSTInt32LSB, 2, "32-bit Signed Integer PCM"},
                                           TWavCase{ASIOSTFloat32LSB, 2, "32-bit Floating Point PCM"},
                                           TWavCase{ASIOSTFloat64LSB, 8, "64-bit Floating Point PCM"}),
                         [](const auto& info) {
                             // Test names are built from the numeric sample type and the output
                             // count, so every case gets its own valid name.
                             return "type" + std::to_string(info.param.SampleType) + "_" +
                                    std::to_string(info.param.Outputs);
                         });

// Real-time pacing never runs ahead of the writer's clock: from the start, no more blocks than
// periods have passed, plus the one written at once. How closely it keeps up is a real-time figure
// (tests/timing): a loaded machine only makes it slower.
TEST(WavFileWriterDefaults, TwoFloatOutputs1024FramesAndRealTimePacing) {
    TTempFolder folder;
    // Outputs is not a number, and File is the only other setting, so every value checked below is
    // the driver's default.
    folder.Write("WavFileWriter.ini", "[WAV File Writer]\nFile=" + folder.File("rt.wav") + "\nOutputs=banana\n");
    TDriverHarness harness("WAV File Writer", folder.Path());
    ASSERT_TRUE(harness.Create() && harness.Init());
    // Starting the counts at -1 and 0 means a getter that leaves them untouched fails the checks.
    int32_t inputs = -1, outputs = -1, minSize = 0, maxSize = 0, preferred = 0, granularity = 0;
    harness.Driver().GetChannels(&inputs, &outputs);
    harness.Driver().GetBufferSize(&minSize, &maxSize, &preferred, &granularity);
    EXPECT_EQ(inputs, 0);
    EXPECT_EQ(outputs, 2);
    EXPECT_EQ(preferred, 1024);
    EXPECT_EQ(minSize, maxSize);
    TAsioChannelInfo info;
    harness.Driver().GetChannelInfo(&info);
    EXPECT_EQ(info.SampleType, ASIOSTFloat32LSB);
    ASSERT_EQ(harness.CreateBuffers(1024), kAsioOK);
    // The clock starts before Start, so the measured time can only overstate how long the driver
    // has run. That keeps the upper bound on blocks safe.
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(harness.Driver().Start(), kAsioOK);
    ASSERT_TRUE(TDriverHarness::WaitFor([&] { return harness.BlockCount() >= 20; }, 30s));
    const size_t blocks = harness.BlockCount();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    harness.Driver().Stop();
    // Nothing sets the rate, so this bound uses 48000 Hz. A 1024-frame period is about 21.3 ms, so
    // 20 blocks may arrive no sooner than 19 periods, about 0.405 s, after the start.
    EXPECT_LE(static_cast<double>(blocks), seconds * 48000.0 / 1024 + 1) << "its own clock paces it in real time";
}

TEST(WavFileWriterDefaults, AnUnwritableTargetFailsTheStartAndSaysWhy) {
    TTempFolder folder;
    // The file cannot be created under /proc, so opening the target fails at Start.
    folder.Write("WavFileWriter.ini", "[WAV File Writer]\nFile=/proc/quenthal/no.wav\n");
    TDriverHarness harness("WAV File Writer", folder.Path());
    ASSERT_TRUE(harness.Create() && harness.Init());
    ASSERT_EQ(harness.CreateBuffers(1024), kAsioOK);
    EXPECT_NE(harness.Driver().Start(), kAsioOK);
    char text[128];
    harness.Driver().GetErrorMessage(text);
    EXPECT_STREQ(text, "Cannot write /proc/quenthal/no.wav");
}

// Reads `count` bytes at `at` as a little-endian number, taking the highest byte first and
// shifting it up. For example, 0x44 0xac 0 0 gives 0xac44 = 44100.
uint64_t Le(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

// Beyond 4 GiB the reserved JUNK chunk becomes ds64 and the 32-bit sizes say "see ds64". (sox reads
// such a file right, but scans all of it, which takes minutes for a 5 GiB file.)
TEST(WavFileHeaderRf64, AFileBeyondFourGiBCarriesItsSizesInDs64) {
    const TWavFormat format{2, 48000, ASIOSTFloat32LSB};
    const auto small = BuildWavHeader(format, 1ull << 20);
    // 5 GiB is past what the 32-bit RIFF and data size fields can hold, while the 1 MiB header
    // serves as the plain reference.
    const uint64_t dataBytes = 5ull << 30;
    const auto big = BuildWavHeader(format, dataBytes);
    ASSERT_EQ(big.size(), small.size()) << "the header is rewritten in place";
    EXPECT_EQ(std::string(small.begin(), small.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(small.begin() + 12, small.begin() + 16), "JUNK");
    EXPECT_EQ(std::string(big.begin(), big.begin() + 4), "RF64");
    EXPECT_EQ(Le(big, 4, 4), 0xffffffffu);
    EXPECT_EQ(std::string(big.begin() + 12, big.begin() + 16), "ds64");
    EXPECT_EQ(Le(big, 16, 4), 28u);
    // The 64-bit sizes in ds64 follow the same rule the 32-bit fields use for smaller files: the
    // RIFF size counts everything after its own 8 bytes.
    EXPECT_EQ(Le(big, 20, 8), big.size() - 8 + dataBytes);  // RIFF size
    EXPECT_EQ(Le(big, 28, 8), dataBytes);                   // data size
    // Stereo float32 is 8 bytes per frame.
    EXPECT_EQ(Le(big, 36, 8), dataBytes / 8);               // frames
    EXPECT_EQ(std::string(big.end() - 8, big.end() - 4), "data");
    EXPECT_EQ(Le(big, big.size() - 4, 4), 0xffffffffu);
    // Just below the limit the file stays RIFF.
    const uint64_t largestRiff = 0xfffffffeull - (small.size() - 8);  // even: no pad byte
    const auto tag = [&](uint64_t bytes) {
        const auto header = BuildWavHeader(format, bytes);
        return std::string(header.begin(), header.begin() + 4);
    };
    EXPECT_EQ(tag(largestRiff), "RIFF");
    EXPECT_EQ(tag(largestRiff + 2), "RF64");
    // Odd data is followed by a pad byte, so largestRiff + 1 already reaches 2^32, one past what
    // the 32-bit field can hold.
    EXPECT_EQ(tag(largestRiff + 1), "RF64") << "the pad byte after odd data counts";
}

// Plain PCM header of a stereo 16-bit file, written down once.
TEST(WavFileHeaderBytes, StereoSixteenBitIsPlainPcm) {
    // 400 bytes of data give a RIFF size of 80 - 8 + 400 = 472 (0x1d8). The expected header below
    // has 44100 Hz as 0xac44 and a byte rate of 44100 * 4 = 176400 (0x2b110). The 28 zero bytes of
    // JUNK reserve the space ds64 takes when the file grows past 4 GiB.
    const auto header = BuildWavHeader(TWavFormat{2, 44100, ASIOSTInt16LSB}, 400);
    const std::vector<uint8_t> expected = {
        'R', 'I', 'F', 'F', 0xd8, 0x01, 0, 0, 'W', 'A', 'V', 'E', 'J', 'U', 'N', 'K', 28, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xac, 0, 0, 0x10, 0xb1, 0x02, 0, 4, 0, 16, 0,
        'd', 'a', 't', 'a', 0x90, 0x01, 0, 0};
    EXPECT_EQ(header, expected);
}

}  // namespace
}  // namespace quenthal::test
