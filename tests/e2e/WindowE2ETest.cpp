// The headless main window over the bundled driver modules: chosen by name from Qth.ini, started on
// the sine page, heard through the WAV File Writer (content exact, whatever the scheduler does) and
// through the JACK server (captured in freewheel mode, so no block can be missed).
#include "app/ViewContract.h"
#include "drivers/wavfile/WavFileHeader.h"
#include "asio/DlopenModuleLoader.h"
#include "asio/DriverRegistry.h"
#include "platform/GuiQueue.h"
#include "tests/e2e/DriverHarness.h"
#include "tests/e2e/JackFixtures.h"
#include "tests/e2e/SignalAnalysis.h"
#include "tests/e2e/TempFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

namespace quenthal::test {
namespace {

using namespace std::chrono_literals;
constexpr const char* kWav = "WAV File Writer";
constexpr const char* kJack = "JACK Audio Connection Kit";

// The machine as the program builds it, from the build tree's driver folder, with the settings of
// every driver module and Qth.ini in a temporary folder.
class TWindowMachine {
public:
    TWindowMachine() : FRegistry({TestDriverFolder()}, ""), FLoader(FRegistry, std::vector<std::string>{}) {
        for (const auto& name : FRegistry.SubKeyNames(TRegistryRoot::LocalMachine, "software\\asio")) {
            const std::string path = FLoader.ModulePath(AsioClsidFromDeviceName(name.c_str()));
            if (path.empty() || FHooks.count(path)) continue;
            FHooks[path] = std::make_unique<TModuleHooks>(path);
            FHooks[path]->SetConfigFolder(Config.Path());
        }
    }
    ~TWindowMachine() {
        if (FWindow) {
            FWindow->FormDestroy();
            FWindow.reset();
        }
    }

    // Qth.ini names the driver and the rate; the safety notice was confirmed before.
    TFmGenerator& Open(const std::string& driver, int32_t rate) {
        Config.Write("Qth.ini", "[System]\nSW=0\n[Audio]\nDriver Name=" + driver + "\nSR=" + std::to_string(rate) + "\n");
        FWindow = std::make_unique<TFmGenerator>(TGeneratorEnvironment{
            TAsioHostEnvironment{FRegistry, FLoader, Gui, TDriverSearchFolders{TestDriverFolder(), ""}},
            TSettingsPlaces{Config.File("Qth.ini"), Config.File("presets")}, Config.File("Qth_DE.txt"),
            Config.File("quenthal")});
        FWindow->FormCreate();
        FWindow->FormActivate();
        return *FWindow;
    }
    const TModuleHooks& Hooks(const std::string& device) {
        for (const auto& name : FRegistry.SubKeyNames(TRegistryRoot::LocalMachine, "software\\asio")) {
            const auto description =
                FRegistry.ReadString(TRegistryRoot::LocalMachine, "software\\asio\\" + name, "description");
            if (name == device || description.value_or("") == device)
                return *FHooks.at(FLoader.ModulePath(AsioClsidFromDeviceName(name.c_str())));
        }
        throw std::runtime_error("no module for " + device);
    }
    TGeneratorControls& C() { return FWindow->Controls(); }

    TTempFolder Config;
    TScriptedDialogs Dialogs;
    TManualGuiQueue Gui;

private:
    TDriverRegistry FRegistry;
    TDlopenModuleLoader FLoader;
    std::map<std::string, std::unique_ptr<TModuleHooks>> FHooks;
    std::unique_ptr<TFmGenerator> FWindow;
};

std::vector<float> ReadWavFloats(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const size_t header = drivers::BuildWavHeader(drivers::TWavFormat{2, 48000, ASIOSTFloat32LSB}, 0).size();
    if (bytes.size() < header) return {};
    std::vector<float> samples((bytes.size() - header) / sizeof(float));
    std::memcpy(samples.data(), bytes.data() + header, samples.size() * sizeof(float));
    return samples;
}

std::vector<float> Channel(const std::vector<float>& interleaved, int channel, size_t from) {
    std::vector<float> out;
    for (size_t i = from * 2 + channel; i < interleaved.size(); i += 2) out.push_back(interleaved[i]);
    return out;
}

void WriteWavSettings(TWindowMachine& m, const std::string& pacing, int blockLimit) {
    m.Config.Write("WavFileWriter.ini", "[WAV File Writer]\nOutputs=2\nSampleType=" + std::to_string(ASIOSTFloat32LSB) +
                                            "\nPacing=" + pacing + "\nBlockLimit=" + std::to_string(blockLimit) +
                                            "\nFile=" + m.Config.File("take.wav") + "\n");
}

TEST(WindowWavTest, TheSinePagePlaysEachOutputsFrequencyAtItsLevel) {
    TWindowMachine m;
    WriteWavSettings(m, "free", 40);
    TFmGenerator& window = m.Open(kWav, 48000);
    ASSERT_TRUE(m.Dialogs.Records().empty()) << m.Dialogs.MessageTexts().front();
    ASSERT_EQ(m.C().DriverCombo.Text(), kWav);
    ASSERT_EQ(window.Core().ChannelCount(), 2);
    window.Core().SetSineFrequency(0, 0, 1000.0f);
    window.Core().SetSineFrequency(1, 0, 1500.0f);
    m.C().sbStart.UserClick();
    ASSERT_TRUE(window.ASIOHost().Active());
    ASSERT_TRUE(TDriverHarness::WaitFor([&] { return m.Hooks(kWav).Statistics().Blocks >= 40; }, 10s));
    m.C().sbStart.UserClick();
    EXPECT_FALSE(window.ASIOHost().Active());

    const auto data = ReadWavFloats(m.Config.File("take.wav"));
    ASSERT_EQ(data.size(), 40u * 1024 * 2);
    // The fade-in (two readings per sample) is over after 5184 samples; 0.5 s of steady signal follows.
    const double level = static_cast<float>(window.Core().FMainGainL.load() * 1.0) * TGeneratorCore::kNewGeneratorGain;
    const float frequencies[2] = {1000.0f, 1500.0f};
    for (int k = 0; k < 2; ++k) {
        const auto x = Channel(data, k, 8192);
        EXPECT_NEAR(ToDb(GoertzelAmplitude(x.data(), 24000, frequencies[k], 48000)), ToDb(level), 0.01) << k;
        EXPECT_LT(ToDb(GoertzelAmplitude(x.data(), 24000, frequencies[1 - k], 48000)), -120) << k;
        EXPECT_NEAR(ToDb(Rms(x.data(), 24000) * std::sqrt(2.0)), ToDb(level), 0.01) << k;
    }
    // The first block starts from -90 dB.
    const auto first = Channel(data, 0, 0);
    EXPECT_LT(std::fabs(first[10]), level * 1e-4);
}

TEST(WindowWavTest, StopFadesOutBeforeTheStreamEnds) {
    TWindowMachine m;
    WriteWavSettings(m, "realtime", 0);
    TFmGenerator& window = m.Open(kWav, 48000);
    m.C().sbStart.UserClick();
    ASSERT_TRUE(TDriverHarness::WaitFor([&] { return m.Hooks(kWav).Statistics().Blocks >= 12; }, 10s));
    const uint64_t before = m.Hooks(kWav).Statistics().Blocks;
    m.C().sbStart.UserClick();
    const uint64_t during = m.Hooks(kWav).Statistics().Blocks - before;
    ASSERT_FALSE(window.ASIOHost().Active());
    if (during < 2) GTEST_SKIP() << "the writer delivered no block during the fade-out wait";

    const auto x = Channel(ReadWavFloats(m.Config.File("take.wav")), 0, 0);
    std::vector<double> blockRms;
    for (size_t b = 0; b + 1024 <= x.size(); b += 1024) blockRms.push_back(Rms(x.data() + b, 1024));
    // The steady blocks, then each block of the fade 2048 readings (-17.8 dB) below the one before,
    // down to exact silence; never up again.
    size_t fadeStart = 0;
    for (size_t b = 8; b < blockRms.size(); ++b)
        if (blockRms[b] < blockRms[b - 1] * 0.5) {
            fadeStart = b;
            break;
        }
    ASSERT_GT(fadeStart, 0u) << "no fade-out in the file";
    for (size_t b = fadeStart + 1; b < blockRms.size(); ++b) {
        if (blockRms[b - 1] == 0.0) {
            EXPECT_EQ(blockRms[b], 0.0) << b;
            continue;
        }
        EXPECT_LT(ToDb(blockRms[b] / blockRms[b - 1]), -15.0) << b;
    }
}

TEST(WindowWavTest, ABurstEndsByItselfAndTheWindowGoesIdle) {
    TWindowMachine m;
    WriteWavSettings(m, "free", 10);
    TFmGenerator& window = m.Open(kWav, 48000);
    m.C().CbTimeLimit.SetChecked(true);
    window.Core().BurstEnabled = true;
    window.Core().BurstFrameCount = 2;
    m.C().sbStart.UserClick();
    ASSERT_TRUE(TDriverHarness::WaitFor([&] { return m.Hooks(kWav).Statistics().Blocks >= 10; }, 10s));
    m.C().GuiTimer.Tick();
    EXPECT_FALSE(m.C().sbStart.Down());
    EXPECT_EQ(m.C().sbStart.Caption(), "Start");
    EXPECT_TRUE(m.C().DriverCombo.Enabled());
    EXPECT_TRUE(window.ASIOHost().Active());  // silent until the next start
    window.FormClose();                       // closing stops the stream, so the take is complete
    EXPECT_FALSE(window.ASIOHost().Active());

    const auto x = Channel(ReadWavFloats(m.Config.File("take.wav")), 0, 0);
    ASSERT_EQ(x.size(), 10u * 1024);
    // 2048 samples at full level, on to the next rising zero crossing of 1 kHz (48 samples a period),
    // then silence.
    EXPECT_NEAR(*std::max_element(x.begin(), x.begin() + 2048), TGeneratorCore::kNewGeneratorGain *
                                                                    window.Core().FMainGainL.load(), 1e-3);
    size_t lastSound = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0f) lastSound = i;
    EXPECT_GE(lastSound, 2047u);
    EXPECT_LT(lastSound, 2048u + 48u);
}

TEST(WindowWavTest, AChangedPageWhilePlayingRestartsWithTheNewRenderer) {
    TWindowMachine m;
    WriteWavSettings(m, "free", 30);
    TFmGenerator& window = m.Open(kWav, 48000);
    m.C().sbStart.UserClick();
    ASSERT_TRUE(TDriverHarness::WaitFor([&] { return m.Hooks(kWav).Statistics().Blocks >= 30; }, 10s));
    m.C().RzPageControl1.UserSelectPage(0);  // white noise
    EXPECT_TRUE(m.C().sbStart.Down());
    EXPECT_TRUE(window.ASIOHost().Active());
    EXPECT_EQ(m.C().StatusBar1.PanelText(1), "White");
    ASSERT_TRUE(TDriverHarness::WaitFor([&] { return m.Hooks(kWav).Statistics().Blocks >= 30; }, 10s));
    m.C().sbStart.UserClick();

    // The restart wrote a new take: noise on both outputs, no 1 kHz tone.
    const auto data = ReadWavFloats(m.Config.File("take.wav"));
    ASSERT_EQ(data.size(), 30u * 1024 * 2);
    const auto x = Channel(data, 0, 16384);
    const double rms = Rms(x.data(), 8192);
    EXPECT_GT(rms, 0.1 * window.Core().FMainGainL.load());
    EXPECT_LT(GoertzelAmplitude(x.data(), 8192, 1000.0, 48000), rms * 0.2);
    EXPECT_EQ(data[16384 * 2 + 100], data[16384 * 2 + 101]) << "white noise is the same on every output";
}

// One second of what the window plays through JACK, a second after its first sound (well past the
// fade-in), in freewheel mode: every cycle runs however late threads wake. Our block count is checked
// in every recorded cycle; PipeWire's freewheel may still skip a cycle under load, so it gets a few
// recordings (jackd one).
// Connects the window's first `outputs` outputs; returns the number of recordings made, 0 when the
// capture did not complete.
int CaptureSecondAfterFadeIn(TWindowMachine& m, TJackTap& tap, int outputs) {
    std::vector<std::string> ports;
    for (int k = 1; k <= outputs; ++k) ports.push_back("Quenthal:out_" + std::to_string(k));
    if (!tap.Connect(ports)) return 0;
    TFreewheel freewheel(tap);
    if (!freewheel.Ok()) return 0;
    tap.RecordFromFirstSound();
    if (!TDriverHarness::WaitFor([&] { return tap.Frames() >= 48000; }, 30s)) return 0;
    const TModuleHooks& hooks = m.Hooks(kJack);
    tap.CountAgainst([&hooks] { return static_cast<uint64_t>(hooks.Statistics().Blocks); });
    return RecordWithoutGaps(tap, 48000, [&] { tap.Record(); });
}

// JACK: captured in freewheel mode, where no block can be missed.
TEST(WindowJackTest, TheSinePagePlaysThroughTheJackServer) {
    ASSERT_TRUE(TJackTap(0, 0).Ok()) << "no JACK server: run the suite through tools/lib/with-audio-servers";
    TWindowMachine m;
    TFmGenerator& window = m.Open(kJack, 48000);
    ASSERT_TRUE(m.Dialogs.Records().empty()) << m.Dialogs.MessageTexts().front();
    const int outputs = window.Core().ChannelCount();
    ASSERT_GE(outputs, 2);
    std::vector<float> frequencies;
    for (int k = 0; k < outputs; ++k) {
        frequencies.push_back(750.0f * static_cast<float>(k + 1));
        window.Core().SetSineFrequency(k, 0, frequencies.back());
    }
    m.C().sbStart.UserClick();
    ASSERT_TRUE(window.ASIOHost().Active());
    TJackTap tap(outputs, 1.0);
    const int recordings = CaptureSecondAfterFadeIn(m, tap, outputs);
    ASSERT_GT(recordings, 0);
    QUENTHAL_EXPECT_WHOLE_RECORDING(tap, recordings);
    m.C().sbStart.UserClick();
    EXPECT_FALSE(window.ASIOHost().Active());
    const double level = static_cast<float>(window.Core().FMainGainL.load()) * TGeneratorCore::kNewGeneratorGain;
    for (int k = 0; k < outputs; ++k) {
        EXPECT_NEAR(ToDb(GoertzelAmplitude(tap.Samples(k), 48000, frequencies[k], 48000)), ToDb(level), 0.05) << k;
        EXPECT_NEAR(ToDb(Rms(tap.Samples(k), 48000) * std::sqrt(2.0)), ToDb(level), 0.05) << k;
    }
}

}  // namespace
}  // namespace quenthal::test

namespace quenthal::test {
namespace {

using namespace std::chrono_literals;

// A factory key applied as a double-click applies it: its outputs play their own frequencies at the
// key's levels through the JACK server, captured in freewheel mode.
TEST(WindowJackTest, AFactoryKeyPlaysItsFrequenciesAndLevels) {
    ASSERT_TRUE(TJackTap(0, 0).Ok()) << "no JACK server: run the suite through tools/lib/with-audio-servers";
    TWindowMachine m;
    TFmGenerator& window = m.Open(kJack, 48000);
    ASSERT_TRUE(m.Dialogs.Records().empty()) << m.Dialogs.MessageTexts().front();
    const TSpeichertaste& key = window.PresetTables->PresetTable.ArrSpeichertasten[0];  // "1k & 2k"
    ASSERT_EQ(SignalKindOf(key), SignalKind::Sine);
    const int outputs = std::min(OutputCountOf(key), static_cast<int>(window.Core().ChannelCount()));
    ASSERT_GE(outputs, 2);
    m.C().rzListViewSpeichertasten.UserSelectItem(0);
    m.C().rzListViewSpeichertasten.UserDblClick();
    EXPECT_TRUE(m.Dialogs.Records().empty()) << m.Dialogs.MessageTexts().front();
    m.C().sbStart.UserClick();
    ASSERT_TRUE(window.ASIOHost().Active());
    TJackTap tap(outputs, 1.0);
    const int recordings = CaptureSecondAfterFadeIn(m, tap, outputs);
    ASSERT_GT(recordings, 0);
    QUENTHAL_EXPECT_WHOLE_RECORDING(tap, recordings);
    m.C().sbStart.UserClick();
    // The master gain follows the slider, on the key's gain rounded to 0.1 dB.
    const double master = static_cast<float>(window.Core().FMainGainL.load());
    EXPECT_NEAR(ToDb(master), ToDb(key.dMasterGain), 0.05);
    for (int k = 0; k < outputs; ++k) {
        const TSignalSlot& slot = key.ArrOutput[static_cast<size_t>(k)].ArrSlot[0];
        const double level = master * static_cast<float>(slot.dGain);
        EXPECT_NEAR(ToDb(GoertzelAmplitude(tap.Samples(k), 48000, slot.dFrequency, 48000)), ToDb(level), 0.05) << k;
        EXPECT_NEAR(ToDb(Rms(tap.Samples(k), 48000) * std::sqrt(2.0)), ToDb(level), 0.05) << "nothing else on " << k;
    }
}

}  // namespace
}  // namespace quenthal::test
