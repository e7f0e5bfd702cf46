// The sine page's handlers: sines per output, Off, Reset, All Out1 and the burst switch.
#include "engine/DspGain.h"
#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

namespace quenthal::test {
namespace {

// Going from three to two sines keeps sine 1 but resets sine 2 to 1000 Hz at amplitude 1e-5, which
// the gain edit shows as -100. The selector shrinks, the selection moves to the last sine, and the
// output list's last column is Sine2.
TEST(SinePageTest, ThreeToTwoSinesKeepsSineOneAndResetsSineTwo) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(2);
    auto& c = f.Controls();
    auto& core = w.Core();
    c.SeSineCount.UserSetValue(3);
    ASSERT_EQ(core.SineCount(), 3);
    EXPECT_EQ(c.CbSine.Items().size(), 3u);
    for (int32_t o = 0; o < 2; ++o) {
        core.SetSineFrequency(o, 0, 440.0f);
        core.SetSineAmplitude(o, 0, DbToGainSingle(-20));
        core.SetSineFrequency(o, 1, 500.0f);
        core.SetSineAmplitude(o, 1, DbToGainSingle(-10));
    }
    c.CbSine.SetItemIndex(2);

    c.SeSineCount.UserSetValue(2);

    for (int32_t o = 0; o < 2; ++o) {
        EXPECT_EQ(core.FSineOsc[o][0].Frequency(), 440.0f);
        EXPECT_EQ(core.FSineOsc[o][0].Amplitude(), DbToGainSingle(-20));
        EXPECT_EQ(core.FSineOsc[o][1].Frequency(), 1000.0f);
        EXPECT_EQ(core.FSineOsc[o][1].Amplitude(), 1e-5);
    }
    // The selected third sine no longer exists: the last one is selected, and shown.
    EXPECT_EQ(c.CbSine.Items(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(c.CbSine.ItemIndex(), 1);
    EXPECT_EQ(c.EdSineGain.Caption(), "-100");
    ASSERT_EQ(c.ListViewOutSine.Columns().size(), 3u);
    EXPECT_EQ(c.ListViewOutSine.Columns()[2].stCaption, "Sine2");
}

// With no oscillators yet, the count still reaches the engine and the selector, and nothing else
// is touched.
TEST(SinePageTest, SineCountBeforeAnyDeviceOnlyRefillsTheSelector) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(1);
    w.Core().FSineOsc.clear();  // as before the first device choice
    f.Controls().SeSineCount.UserSetValue(3);
    EXPECT_EQ(w.Core().SineCount(), 3);
    EXPECT_EQ(f.Controls().CbSine.Items().size(), 3u);
}

// The All Out1 box needs more than one output, and the no-channel label stays hidden with one or
// two outputs.
TEST(SinePageTest, AllOut1ShowsOnlyWithMoreThanOneOutput) {
    for (int32_t outputs : {1, 2}) {
        TWindowFixture f;
        f.CreateWithEngine(outputs);
        EXPECT_EQ(f.Controls().CbIdenticalChannelsSine.Visible(), outputs > 1) << outputs;
        EXPECT_FALSE(f.Controls().LbNoChannelSine.Visible());
    }
}

// Each switch sets its engine flag. The sweep loop also reaches the sweep generator, and the two
// radio buttons choose the white noise distribution.
TEST(SinePageTest, SwitchesReachTheEngine) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(2);
    auto& c = f.Controls();
    c.CbIdenticalChannelsSine.UserClick();
    c.CbIdenticalChannelsSqaure.UserClick();
    c.CbTimeLimit.UserClick();
    c.cbSweepLoop.UserClick();
    c.RbTriangle.UserClick();
    EXPECT_TRUE(w.Core().IdenticalSineOutputs);
    EXPECT_TRUE(w.Core().IdenticalSquareOutputs);
    EXPECT_TRUE(w.Core().BurstEnabled);
    EXPECT_TRUE(w.Core().SweepLoop);
    EXPECT_TRUE(w.Core().SweepGen->Loop());
    EXPECT_EQ(w.Core().WhiteNoiseDistribution, TWhiteNoiseDistribution::wdTriangle);
    c.RbRectangle.UserClick();
    EXPECT_EQ(w.Core().WhiteNoiseDistribution, TWhiteNoiseDistribution::wdRectangle);
}

// Without All Out1, Off silences only output 1's selected sine, and output 2 keeps
// kNewGeneratorGain. With All Out1 checked, it silences the selected sine on all three outputs.
TEST(SinePageTest, OffSilencesTheSelectedSineOnEveryOutputUnderAllOut1) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(3);
    auto& c = f.Controls();
    c.spSineGainOff.UserClick();
    EXPECT_EQ(w.Core().FSineOsc[0][0].Amplitude(), 1e-5);
    EXPECT_EQ(w.Core().FSineOsc[1][0].Amplitude(), TGeneratorCore::kNewGeneratorGain);
    EXPECT_EQ(c.EdSineGain.Caption(), "-100");
    EXPECT_EQ(c.RzSpinSineGain.Value(), -100);

    c.CbIdenticalChannelsSine.UserClick();
    c.spSineGainOff.UserClick();
    for (int32_t o = 0; o < 3; ++o) EXPECT_EQ(w.Core().FSineOsc[o][0].Amplitude(), 1e-5) << o;
}

// The mute-all button resets every sine on every output to 1000 Hz at 1e-5 and unchecks the time
// limit, which turns the engine's burst flag off.
TEST(SinePageTest, ResetSetsEverySineTo1000HzMinus100AndEndsTheBurstSwitch) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(2);
    auto& c = f.Controls();
    c.SeSineCount.UserSetValue(2);
    w.Core().SetSineFrequency(1, 1, 250.0f);
    w.Core().SetSineAmplitude(1, 0, 1.0);
    c.CbTimeLimit.UserClick();
    c.sbSineMuteAll.UserClick();
    for (auto& output : w.Core().FSineOsc)
        for (auto& sine : output) {
            EXPECT_EQ(sine.Frequency(), 1000.0f);
            EXPECT_EQ(sine.Amplitude(), 1e-5);
        }
    EXPECT_FALSE(c.CbTimeLimit.Checked());
    EXPECT_FALSE(w.Core().BurstEnabled);
}

}  // namespace
}  // namespace quenthal::test
