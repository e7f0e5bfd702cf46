// Presets through the whole window: started by its lifecycle on a scripted driver, playing through
// the transport.

#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace quenthal::test {
namespace {

TEST(PresetLifecycleTest, FirstActivationShowsTheFactoryKeys) {
    TWindowFixture f;
    f.AddDriver("Card");
    f.Open();
    const auto& items = f.Controls().rzListViewSpeichertasten.Items();
    ASSERT_EQ(items.size(), 32u);
    EXPECT_EQ(items[1].stCaption, "2 SMPTE");
    EXPECT_EQ(items[0].SubItems.at(0), "-6.0dB: Out 1:1000Hz/-3dB 2:2000Hz/-6dB ");
}

TEST(PresetLifecycleTest, ApplyingWhilePlayingStopsChangesAndStartsAgainWithTheKeysSignal) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    TFmGenerator& window = f.Open();
    TGeneratorControls& c = f.Controls();
    c.sbStart.UserClick();
    ASSERT_TRUE(window.ASIOHost().Active());
    TWindowFixture::StepBlocks(*card, 8);
    // The driver keeps asking for blocks while the stop waits for its fade-out.
    f.Clock.onPump = [&] {
        if (card->Driver() && window.ASIOHost().Active()) card->Driver()->Step();
    };
    card->ClearCalls();
    c.rzListViewSpeichertasten.SetItemIndex(3);  // key 4, "1k Mid": a 1000 Hz square at -3 dB
    RunUserEvent([&] { c.rzListViewSpeichertasten.UserDblClick(); });
    f.Clock.onPump = nullptr;

    const auto calls = card->Calls();
    const auto stop = std::find(calls.begin(), calls.end(), "Stop");
    ASSERT_NE(stop, calls.end());
    EXPECT_NE(std::find(stop, calls.end(), "Start"), calls.end());  // started again after the stop
    EXPECT_TRUE(window.ASIOHost().Active());
    EXPECT_TRUE(c.sbStart.Down());
    EXPECT_EQ(c.RzPageControl1.ActivePage(), &c.tsREct1);
    EXPECT_TRUE(window.ASIOHost().OnBufferSwitch32() ==
                TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchRechteck32>(&window.Core()));
    EXPECT_TRUE(f.Dialogs.MessageTexts().empty());

    // Once faded in, output 1 plays the key's square: one level, 1000 Hz worth of edges.
    const int32_t half = TWindowFixture::StepBlocks(*card, 30);
    const float* samples = TWindowFixture::OutputSamples(*card, 0, half);
    const int32_t size = card->Driver()->BufferSize();
    const double level = 0.7079457640647888 * window.Core().FMainGainL.load();
    int edges = 0;
    for (int32_t i = 0; i < size; ++i) {
        EXPECT_NEAR(std::fabs(samples[i]), level, 1e-6) << i;
        if (i > 0 && (samples[i] > 0) != (samples[i - 1] > 0)) ++edges;
    }
    const double expectedEdges = 2.0 * 1000.0 * size / window.Core().Samplerate();
    EXPECT_NEAR(edges, expectedEdges, 2.0);
}

TEST(PresetLifecycleTest, LastSettingSurvivesARestartButNotAFailedDeviceChoice) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    const std::string lastFile = "Documents/Quenthal/last.qth";
    f.Open();
    f.Window().Core().SetSquareFrequency(0, 123.0);
    f.Destroy();
    ASSERT_TRUE(std::filesystem::exists(f.Temp.File(lastFile)));
    const std::string stored = f.Temp.Read(lastFile);

    // The driver fails at the next start: the defaults stay and nothing is stored at its end.
    card->Script.InitResult = 0;
    f.Open();
    EXPECT_TRUE(f.Window().LastSettingBlocked);
    for (const auto& square : f.Window().Core().SquareOsc) EXPECT_NE(square.Frequency(), 123.0);
    f.Destroy();
    EXPECT_EQ(f.Temp.Read(lastFile), stored);

    card->Script.InitResult = 1;
    f.Open();
    ASSERT_FALSE(f.Window().LastSettingBlocked);
    EXPECT_EQ(f.Window().Core().SquareOsc.at(0).Frequency(), 123.0);
    // The start-up shows the stored page after the restore.
    EXPECT_EQ(f.Controls().RzPageControl1.ActivePage(), &f.Controls().tsSine1);
}

}  // namespace
}  // namespace quenthal::test
