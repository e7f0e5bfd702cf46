// Typing into the LED displays, the checks at Enter, and the spin buttons.
#include "engine/DspGain.h"
#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace quenthal::test {
namespace {

// A first click puts the display into edit with lime segments and an empty caption, and moves the
// focus to the page control. Digits count from both the top row and the numpad: 4, 4, 1 then Back
// leaves "44", and Delete empties the caption. A second click leaves edit and turns the segments
// white again.
TEST(ValueEntryTest, ClickSwitchesEditModeAndMovesTheFocusToThePages) {
    TWindowFixture f;
    f.CreateWithEngine(2);
    auto& c = f.Controls();
    c.EdFrequency.UserClick();
    EXPECT_TRUE(c.EdFrequency.EditMode());
    EXPECT_EQ(c.EdFrequency.SegmentColour(), TLedDisplayModel::kLime);
    EXPECT_EQ(c.EdFrequency.Caption(), "");
    EXPECT_EQ(c.Form.FocusedControl(), "RzPageControl1");
    f.KeyUp(VirtualKey::Digit0 + 4);
    f.KeyUp(VirtualKey::Numpad0 + 4);
    f.KeyUp(VirtualKey::Numpad0 + 1);
    f.KeyUp(VirtualKey::Back);
    EXPECT_EQ(c.EdFrequency.Caption(), "44");
    f.KeyUp(VirtualKey::Delete);
    EXPECT_EQ(c.EdFrequency.Caption(), "");
    c.EdFrequency.UserClick();
    EXPECT_FALSE(c.EdFrequency.EditMode());
    EXPECT_EQ(c.EdFrequency.SegmentColour(), TLedDisplayModel::kWhite);
}

// One typed entry: the rate the engine is built at, the display as a member pointer so one table
// reaches any LED display, the digits typed and the caption expected after Enter.
struct TEntryCase {
    const char* name;
    int32_t rate;
    TLedDisplayModel TGeneratorControls::*display;
    std::string typed;
    std::string shown;
    // What the engine holds afterwards.
    std::function<void(TFmGenerator&)> check;
};

TEST(ValueEntryTest, EnterValidatesAndApplies) {
    using C = TGeneratorControls;
    // Gains are typed without a sign and shown as a minus before the digits as typed, so "0" shows
    // "-0" and "0123456" is cut to three digits, "-012". Values out of range are clamped rather
    // than refused: 250 dB falls to -100, 30000 Hz at 48 kHz to 24000, half the rate, a 5 Hz
    // square to 10, a burst of 150 to 99 and one of 0 to 1. At 192 kHz it is the five-digit cut,
    // not the rate, that limits 1234567 to 12345.
    const TEntryCase cases[] = {
        {"gain 12", 48000, &C::EdSineGain, "12", "-12",
         [](TFmGenerator& w) {
             EXPECT_EQ(w.Core().FSineOsc[0][0].Amplitude(), DbToGainSingle(-12));
             // The typed value also moves the gain spin button to -12.
             EXPECT_EQ(w.Controls().RzSpinSineGain.Value(), -12);
         }},
        {"empty gain", 48000, &C::EdSineGain, "", "-6",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().FSineOsc[0][0].Amplitude(), DbToGainSingle(-6)); }},
        {"gain 250", 48000, &C::EdSquareGain, "250", "-100",
         [](TFmGenerator& w) {
             // A typed 250 lands on the same -100 dB floor that the gain spins keep.
             EXPECT_EQ(w.Core().SquareOsc[0].Gain(), DbToGainSingle(-100));
             EXPECT_EQ(w.Controls().RzSpinSquareGain.Value(), -100);
         }},
        {"gain 0", 48000, &C::EDSweepGain, "0", "-0",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().SweepGen->Amplitude(), 1.0); }},
        {"white gain keeps 64 bits", 48000, &C::SeWhiteNoiseGain2, "6", "-6",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().FWhiteNoiseGain, DbToGain(-6)); }},
        {"pink gain keeps 64 bits", 48000, &C::SePinkNoiseGain2, "6", "-6",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().FPinkNoise[0]->Amplitude(), 0.5011872336272722); }},
        {"empty frequency", 48000, &C::EdFrequency, "", "100",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().FSineOsc[0][0].Frequency(), 100.0f); }},
        {"above half the rate", 48000, &C::EdFrequency, "30000", "24000",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().FSineOsc[0][0].Frequency(), 24000.0f); }},
        {"below 10 Hz", 48000, &C::EDSquareFrequenz, "5", "10",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().SquareOsc[0].Frequency(), 10.0); }},
        {"empty burst", 48000, &C::RzLEDBurstSec, "", "1",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().BurstFrameCount, 1); }},
        {"burst 150", 48000, &C::RzLEDBurstSec, "150", "99",
         [](TFmGenerator& w) {
             // 150 is past the 99 ceiling, so the count and the spin both end at 99.
             EXPECT_EQ(w.Core().BurstFrameCount, 99);
             EXPECT_EQ(w.Controls().RzSpinBurstSec.Value(), 99);
         }},
        {"burst 0", 48000, &C::RzLEDBurstSec, "0", "1",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().BurstFrameCount, 1); }},
        {"sweep start not below the stop", 96000, &C::EDSweepFrequenzStart, "25000", "19990",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().SweepGen->StartFrequenz(), 19990); }},
        {"sweep stop not above the start", 48000, &C::EDSweepFrequenzStop, "15", "70",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().SweepGen->StopFrequenz(), 70); }},
        // Typing stops at five digits for a frequency and three for a gain or count.
        {"long frequency", 192000, &C::EdFrequency, "1234567", "12345",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().FSineOsc[0][0].Frequency(), 12345.0f); }},
        {"long gain", 48000, &C::EdSineGain, "0123456", "-012",
         [](TFmGenerator& w) { EXPECT_EQ(w.Core().FSineOsc[0][0].Amplitude(), DbToGainSingle(-12)); }},
    };
    // Each case gets a fresh fixture, so no case starts from a value that another case left
    // behind.
    for (const TEntryCase& e : cases) {
        TWindowFixture f;
        TFmGenerator& w = f.CreateWithEngine(2, e.rate);
        auto& c = f.Controls();
        // The sweep cases clamp against these bounds: a start of 25000 against a stop of 20000
        // ends at 19990, and a stop of 15 against a start of 20 ends at 70.
        c.EDSweepFrequenzStart.SetCaption("20");
        c.EDSweepFrequenzStop.SetCaption("20000");
        TLedDisplayModel& display = c.*e.display;
        display.UserClick();
        f.TypeAndEnter(e.typed);
        EXPECT_EQ(display.Caption(), e.shown) << e.name;
        EXPECT_FALSE(display.EditMode()) << e.name;
        EXPECT_EQ(display.SegmentColour(), TLedDisplayModel::kWhite) << e.name;
        e.check(w);
        // Clamping happens without a dialog in every case.
        EXPECT_TRUE(f.Dialogs.Records().empty()) << e.name;
    }
}

// Item index 1 in the sine selector is output 2. The typed -12 dB reaches FSineOsc[1][0] only,
// output 1 keeps kNewGeneratorGain, and row 2 of the list shows the new gain with sub-item image 1
// in column 1.
TEST(ValueEntryTest, TypedGainShowsInTheListAndReachesOnlyTheSelectedOutput) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(2);
    auto& c = f.Controls();
    c.CbChannelSine.SetItemIndex(1);
    c.EdSineGain.UserClick();
    f.TypeAndEnter("12");
    EXPECT_EQ(w.Core().FSineOsc[1][0].Amplitude(), DbToGainSingle(-12));
    EXPECT_EQ(w.Core().FSineOsc[0][0].Amplitude(), TGeneratorCore::kNewGeneratorGain);
    EXPECT_EQ(c.ListViewOutSine.Items()[1].SubItems[0], "f=1000  dB=-12.0");
    EXPECT_EQ(c.ListViewOutSine.Items()[1].SubItemImages.at(1), 1);

    // Under "All Out1" a typed frequency reaches the selected sine of every output.
    c.CbIdenticalChannelsSine.UserClick();
    c.EdFrequency.UserClick();
    f.TypeAndEnter("440");
    EXPECT_EQ(w.Core().FSineOsc[0][0].Frequency(), 440.0f);
    EXPECT_EQ(w.Core().FSineOsc[1][0].Frequency(), 440.0f);
}

// A real start on a scripted driver. With the master slider at position 0, the peaks are compared
// with the sine gains alone: 10^(-12/20), about 0.251, on output 1 and kNewGeneratorGain on output
// 2.
TEST(ValueEntryTest, TypedGainIsWhatTheRunningOutputPlays) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    TFmGenerator& w = f.Open();
    auto& c = f.Controls();
    ASSERT_FALSE(w.Core().FSineOsc.empty());
    c.TbVolumeL.SetPosition(0);
    c.sbStart.UserClick();
    ASSERT_TRUE(w.ASIOHost().Active());
    TWindowFixture::StepBlocks(*card, 8);  // past the fade-in
    c.EdSineGain.UserClick();
    f.TypeAndEnter("12");
    // Two blocks run after Enter; Peak reads only the second, the half that StepBlocks returns.
    const int32_t half = TWindowFixture::StepBlocks(*card, 2);
    EXPECT_NEAR(TWindowFixture::Peak(*card, 0, half), std::pow(10.0, -12.0 / 20), 2e-3);
    EXPECT_NEAR(TWindowFixture::Peak(*card, 1, half), TGeneratorCore::kNewGeneratorGain, 2e-3);
    f.Destroy();
}

// Escape leaves edit with the typed "123" still shown, while the sine keeps 1000 Hz.
TEST(ValueEntryTest, EscapeKeepsTheTypedTextShownButNotApplied) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(2);
    auto& c = f.Controls();
    c.EdFrequency.UserClick();
    f.KeyUp(VirtualKey::Digit0 + 1);
    f.KeyUp(VirtualKey::Digit0 + 2);
    f.KeyUp(VirtualKey::Digit0 + 3);
    f.KeyUp(VirtualKey::Escape);
    EXPECT_EQ(c.EdFrequency.Caption(), "123");
    EXPECT_FALSE(c.EdFrequency.EditMode());
    EXPECT_EQ(c.EdFrequency.SegmentColour(), TLedDisplayModel::kWhite);
    EXPECT_EQ(w.Core().FSineOsc[0][0].Frequency(), 1000.0f);
    // Keys reach no display that is not in edit.
    f.KeyUp(VirtualKey::Digit0 + 4);
    EXPECT_EQ(c.EdFrequency.Caption(), "123");
}

// One Enter applies to every display in edit. "5" sets the sine gain in single precision and the
// white noise gain in double, both at -5 dB, and both displays leave edit.
TEST(ValueEntryTest, TwoDisplaysInEditBothTakeTheKeysAndBothApply) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(2);
    auto& c = f.Controls();
    // The sine gain's Enter refreshes the views, which show the noise gains: the white display
    // in edit must keep what was typed into it.
    c.EdSineGain.UserClick();
    c.SeWhiteNoiseGain2.UserClick();
    f.TypeAndEnter("5");
    EXPECT_EQ(c.EdSineGain.Caption(), "-5");
    EXPECT_EQ(c.SeWhiteNoiseGain2.Caption(), "-5");
    EXPECT_EQ(w.Core().FSineOsc[0][0].Amplitude(), DbToGainSingle(-5));
    EXPECT_EQ(w.Core().FWhiteNoiseGain, DbToGain(-5));
    EXPECT_FALSE(c.EdSineGain.EditMode());
    EXPECT_FALSE(c.SeWhiteNoiseGain2.EditMode());
}

// Gain spins clamp to -100 to 0, and a click at a limit still writes the caption and the engine:
// -100 down stays -100, then up gives -99 and the list row "dB=-99.0". The white spin, whose
// display is in edit, ignores its click: the spin stays at -10, the gain keeps 1.0 and the caption
// stays empty.
TEST(ValueEntryTest, GainSpinsStepWithinMinus100To0AndStopWhileTheirDisplayIsInEdit) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(2);
    auto& c = f.Controls();
    c.RzSpinSineGain.SetValue(-100);
    c.RzSpinSineGain.UserDownLeftClick();
    EXPECT_EQ(c.RzSpinSineGain.Value(), -100);
    EXPECT_EQ(c.EdSineGain.Caption(), "-100");
    EXPECT_EQ(w.Core().FSineOsc[0][0].Amplitude(), DbToGainSingle(-100));
    c.RzSpinSineGain.UserUpRightClick();
    EXPECT_EQ(c.EdSineGain.Caption(), "-99");
    EXPECT_EQ(c.ListViewOutSine.Items()[0].SubItems[0], "f=1000  dB=-99.0");

    c.RzSpinSquareGain.SetValue(0);
    c.RzSpinSquareGain.UserUpRightClick();
    EXPECT_EQ(c.RzSpinSquareGain.Value(), 0);
    EXPECT_EQ(w.Core().SquareOsc[0].Gain(), 1.0);

    c.RzSpinSeWhiteNoiseGain2.SetValue(-10);
    c.SeWhiteNoiseGain2.UserClick();
    c.RzSpinSeWhiteNoiseGain2.UserDownLeftClick();
    EXPECT_EQ(c.RzSpinSeWhiteNoiseGain2.Value(), -10);
    EXPECT_EQ(w.Core().FWhiteNoiseGain, 1.0);
    EXPECT_EQ(c.SeWhiteNoiseGain2.Caption(), "");
}

// The burst spin clamps to 1 to 99: down at 1 and up at 99 stay put. A spin click does not put the
// display into edit.
TEST(ValueEntryTest, BurstSpinsStayWithin1To99) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(2);
    auto& c = f.Controls();
    c.RzSpinBurstSec.SetValue(1);
    c.RzSpinBurstSec.UserDownLeftClick();
    EXPECT_EQ(c.RzSpinBurstSec.Value(), 1);
    EXPECT_EQ(c.RzLEDBurstSec.Caption(), "1");
    EXPECT_EQ(w.Core().BurstFrameCount, 1);
    EXPECT_FALSE(c.RzLEDBurstSec.EditMode());
    c.RzSpinBurstSec.UserUpRightClick();
    EXPECT_EQ(w.Core().BurstFrameCount, 2);
    c.RzSpinBurstSec.SetValue(99);
    c.RzSpinBurstSec.UserUpRightClick();
    EXPECT_EQ(c.RzSpinBurstSec.Value(), 99);
    EXPECT_EQ(w.Core().BurstFrameCount, 99);
}

}  // namespace
}  // namespace quenthal::test
