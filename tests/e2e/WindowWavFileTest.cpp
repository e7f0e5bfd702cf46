// The headless main window over the real WAV File Writer, running free: what a user types into
// the sine page's displays is what lands in the file.
#include "app/GenMain.h"
#include "drivers/wavfile/WavFileHeader.h"
#include "engine/DspGain.h"
#include "asio/DlopenModuleLoader.h"
#include "asio/DriverRegistry.h"
#include "platform/GuiQueue.h"
#include "tests/e2e/DriverHarness.h"
#include "tests/e2e/SignalAnalysis.h"
#include "tests/e2e/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace quenthal::test {
namespace {

using namespace std::chrono_literals;

// The sample rate the settings file asks for; the expected WAV header and the Goertzel
// measurements use it too.
constexpr int32_t kRate = 48000;
// The frames per block that the expected byte count assumes for the writer: 40 blocks × 1024
// frames × 4 bytes × 2 outputs = 327680 data bytes.
constexpr int32_t kBlock = 1024;
constexpr int32_t kBlocks = 40;

// Clicks the display first so it takes the keys, then sends one key-up per digit, mapped as
// VirtualKey::Digit0 plus the digit's offset from '0', and finally Return to commit. Only the
// characters '0' to '9' map to digit keys.
void Type(TFmGenerator& window, TLedDisplayModel& display, const std::string& digits) {
    display.UserClick();
    for (char digit : digits) window.FormKeyUp(static_cast<uint16_t>(VirtualKey::Digit0 + (digit - '0')));
    window.FormKeyUp(VirtualKey::Return);
}

TEST(WindowWavFileTest, TypedFrequencyAndGainReachTheFile) {
    TTempFolder folder;
    const std::string wav = folder.File("take.wav");
    // Two outputs, free pacing so blocks come as fast as they are written, and BlockLimit stops
    // the take after kBlocks blocks, which makes the file's final size known in advance.
    folder.Write("WavFileWriter.ini", "[WAV File Writer]\nOutputs=2\nSampleType=19\nPacing=free\nBlockLimit=" +
                                          std::to_string(kBlocks) + "\nFile=" + wav + "\n");
    // Selects the WAV File Writer at 48000 Hz as the audio driver that the window picks up on
    // start.
    folder.Write("Qth.ini", "[System]\nSW=0\nMasterG=0\n[Audio]\nDriver Name=WAV File Writer\nSR=48000\n");

    TDriverRegistry registry({TestDriverFolder()}, "");
    TDlopenModuleLoader loader(registry, std::vector<std::string>{});
    TManualGuiQueue queue;
    std::map<std::string, std::unique_ptr<TModuleHooks>> hooks;
    // One TModuleHooks per distinct module path: several ASIO subkeys may resolve to the same
    // module, which the count check skips. Each module is pointed at the temporary folder, where
    // its ini was written.
    for (const auto& name : registry.SubKeyNames(TRegistryRoot::LocalMachine, "software\\asio")) {
        const std::string path = loader.ModulePath(AsioClsidFromDeviceName(name.c_str()));
        if (path.empty() || hooks.count(path)) continue;
        hooks[path] = std::make_unique<TModuleHooks>(path);
        hooks[path]->SetConfigFolder(folder.Path());
    }
    const TGeneratorEnvironment environment{
        TAsioHostEnvironment{registry, loader, queue, TDriverSearchFolders{TestDriverFolder(), ""}},
        TSettingsPlaces{folder.File("Qth.ini"), folder.File("Documents/Quenthal")}, folder.File("Qth_DE.txt"),
        folder.File("quenthal")};
    {
        TFmGenerator window(environment);
        auto& c = window.Controls();
        window.FormCreate();
        window.FormActivate();
        ASSERT_EQ(c.DriverCombo.Text(), "WAV File Writer");
        ASSERT_EQ(window.Core().ChannelCount(), 2);
        ASSERT_EQ(c.RzPageControl1.ActivePage(), &c.tsSine1);

        Type(window, c.EdFrequency, "440");
        // Typing "12" into the gain display gives -12, as the caption check below shows; -12 is
        // the level the file must carry on output 1.
        Type(window, c.EdSineGain, "12");
        EXPECT_EQ(c.EdSineGain.Caption(), "-12");

        c.sbStart.UserClick();
        ASSERT_TRUE(window.ASIOHost().Active());
        // The writer's hooks are the ones whose module path contains "wav".
        const TModuleHooks* writer = nullptr;
        for (const auto& [path, h] : hooks)
            if (path.find("wav") != std::string::npos) writer = h.get();
        ASSERT_NE(writer, nullptr);
        // Waits up to 10 s until the writer has counted kBlocks blocks; the second click on
        // sbStart then stops the stream before the window is destroyed.
        ASSERT_TRUE(TDriverHarness::WaitFor([&] { return writer->Statistics().Blocks >= kBlocks; }, 10s));
        c.sbStart.UserClick();
        window.FormDestroy();
    }

    std::ifstream file(wav, std::ios::binary);
    const std::vector<char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // 40 × 1024 × 4 × 2 = 327680 bytes of interleaved float frames.
    const uint64_t dataBytes = uint64_t{kBlocks} * kBlock * sizeof(float) * 2;
    const auto header = drivers::BuildWavHeader(drivers::TWavFormat{2, kRate, ASIOSTFloat32LSB}, dataBytes);
    // An exact size check: the file must hold the header and exactly kBlocks blocks, no more and
    // no less.
    ASSERT_EQ(data.size(), header.size() + dataBytes);

    // The second half of the take, well past the fade-in (about 5200 samples with two outputs).
    const size_t frames = size_t{kBlocks} * kBlock;
    // Frame 40960 / 2 = 20480.
    const size_t from = frames / 2;
    // 19200 samples hold whole periods of 440 Hz (1200 per 11) and of 1000 Hz (48 per period).
    const size_t count = 19200;
    // 20480 + 19200 = 39680, which stays within the 40960 frames.
    ASSERT_LE(from + count, frames);
    std::vector<float> out1, out2;
    for (size_t i = from; i < from + count; ++i) {
        float pair[2];
        // Frame i starts at header.size() + i × 8 bytes: output 1's float, then output 2's.
        std::memcpy(pair, data.data() + header.size() + i * sizeof pair, sizeof pair);
        out1.push_back(pair[0]);
        out2.push_back(pair[1]);
    }
    // Output 1 plays the typed 440 Hz at -12 dBFS; output 2 keeps its 1000 Hz at -6 dBFS.
    EXPECT_NEAR(GoertzelAmplitude(out1.data(), out1.size(), 440, kRate), DbToGainSingle(-12), 2e-3);
    // Output 1 must no longer carry the 1000 Hz it had before the frequency was typed.
    EXPECT_LT(GoertzelAmplitude(out1.data(), out1.size(), 1000, kRate), 2e-3);
    EXPECT_NEAR(GoertzelAmplitude(out2.data(), out2.size(), 1000, kRate), DbToGainSingle(-6), 2e-3);
}

}  // namespace
}  // namespace quenthal::test
