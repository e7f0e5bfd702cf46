// Start, stop with the fade, the buffer check, the timer's sweep and burst end, the page change.
#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

namespace quenthal::test {
namespace {

bool DeviceControlsEnabled(TGeneratorControls& c) {
    return c.cbSampleRates.Enabled() && c.DriverCombo.Enabled() && c.spASIOControl.Enabled() && c.CbTimeLimit.Enabled();
}
bool DeviceControlsDisabled(TGeneratorControls& c) {
    return !c.cbSampleRates.Enabled() && !c.DriverCombo.Enabled() && !c.spASIOControl.Enabled() &&
           !c.CbTimeLimit.Enabled();
}

class TransportTest : public ::testing::Test {
protected:
    void OpenWith(int32_t outputs, int32_t buffer = 1024) {
        Card = F.AddDriver("Card");
        Card->Script.OutputChannels = outputs;
        Card->Script.PreferredSize = buffer;
        F.WriteIni("[System]\nSW=0\n[Audio]\nSR=48000\n");
        F.Open();
    }
    // Runs a block for each pump of a wait, as a running driver would.
    void DriverRunsDuringWaits() {
        F.Clock.onPump = [this] {
            if (Card->Driver() && F.Window().ASIOHost().Active()) Card->Driver()->Step();
        };
    }
    TGeneratorCore& Core() { return F.Window().Core(); }
    TGeneratorControls& C() { return F.Controls(); }

    TWindowFixture F;
    std::shared_ptr<TScriptedDriverControl> Card;
};

TEST_F(TransportTest, StartFadesInFromMinus90DbAndStopFadesOutFor500Ms) {
    OpenWith(2);
    C().sbStart.UserClick();
    EXPECT_TRUE(C().sbStart.Down());
    EXPECT_EQ(C().sbStart.Caption(), "Stop");
    EXPECT_TRUE(F.Window().ASIOHost().Active());
    EXPECT_TRUE(C().GuiTimer.Enabled());
    EXPECT_TRUE(DeviceControlsDisabled(C()));
    EXPECT_EQ(Card->Script.CurrentRate, 48000);
    EXPECT_EQ(Core().FFadeGain.load(), TGeneratorCore::kFadeInStartGain);
    EXPECT_EQ(Core().FFadeDirection.load(), TFadeDirection::fdUp);

    // Two outputs read the fade twice per sample: 10367 readings pass 1.0 within the sixth block.
    TWindowFixture::StepBlocks(*Card, 5);
    EXPECT_EQ(Core().FFadeDirection.load(), TFadeDirection::fdUp);
    TWindowFixture::StepBlocks(*Card, 1);
    EXPECT_EQ(Core().FFadeDirection.load(), TFadeDirection::fdNone);
    EXPECT_EQ(Core().FFadeGain.load(), 1.0);
    const int32_t half = TWindowFixture::StepBlocks(*Card, 1);
    const float full = TWindowFixture::Peak(*Card, 0, half);
    EXPECT_NEAR(full, TGeneratorCore::kNewGeneratorGain * Core().FMainGainL.load(), 1e-3);

    DriverRunsDuringWaits();
    const int64_t before = F.Clock.TickCountMs();
    C().sbStart.UserClick();
    EXPECT_GT(F.Clock.TickCountMs() - before, 500);
    EXPECT_EQ(Core().FFadeDirection.load(), TFadeDirection::fdDown);
    EXPECT_EQ(Core().FFadeGain.load(), 0.0);  // below 1e-10 within the wait, then exactly 0
    EXPECT_FALSE(C().sbStart.Down());
    EXPECT_EQ(C().sbStart.Caption(), "Start");
    EXPECT_EQ(C().ProgressBar1.Position(), 0);
    EXPECT_FALSE(C().GuiTimer.Enabled());
    EXPECT_FALSE(F.Window().ASIOHost().Active());
    EXPECT_EQ(Card->LiveObjects.load(), 0);
    EXPECT_TRUE(DeviceControlsEnabled(C()));
}

TEST_F(TransportTest, TheFirstSampleOfAStartCarriesTheFadeInGain) {
    OpenWith(1);
    F.Window().Core().SetSineFrequency(0, 0, 12000.0f);  // the first sample of a sine is 0; the second is not
    C().sbStart.UserClick();
    const int32_t half = TWindowFixture::StepBlocks(*Card, 1);
    const float* out = TWindowFixture::OutputSamples(*Card, 0, half);
    const double expected = static_cast<float>(TGeneratorCore::kFadeInStartGain * Core().FMainGainL.load() * 1.001) *
                            TGeneratorCore::kNewGeneratorGain * std::sin(2 * M_PI * 12000.0 / 48000.0);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[1], expected, 1e-9);
}

TEST_F(TransportTest, ABufferBelow1000SamplesRefusesTheStart) {
    OpenWith(2, 512);
    C().sbStart.UserClick();
    ASSERT_EQ(F.Dialogs.Records().size(), 1u);
    EXPECT_EQ(F.Dialogs.Records()[0].Message.stText, "Adjust the buffer size to 1024 or higher.");
    EXPECT_EQ(F.Dialogs.Records()[0].Message.Kind, TDialogKind::Warning);
    EXPECT_FALSE(C().sbStart.Down());
    EXPECT_EQ(C().sbStart.Caption(), "Start");
    EXPECT_FALSE(F.Window().ASIOHost().Active());
    EXPECT_EQ(Card->LiveObjects.load(), 0);
    EXPECT_FALSE(C().GuiTimer.Enabled());
    EXPECT_TRUE(DeviceControlsEnabled(C()));
    EXPECT_EQ(C().lbASIOControl.Caption(), "ASIO Buffer 512 / 64-4096");
}

TEST_F(TransportTest, ABurstStartsAtFullLevelAndEndsWithinOneTick) {
    OpenWith(1);
    C().CbTimeLimit.SetChecked(true);
    Core().BurstEnabled = true;
    Core().BurstFrameCount = 2;
    C().sbStart.UserClick();
    EXPECT_EQ(Core().FFadeGain.load(), 1.0);
    EXPECT_EQ(Core().FFadeDirection.load(), TFadeDirection::fdNone);
    EXPECT_EQ(Core().BurstRemaining.load(), 2048);

    int32_t half = TWindowFixture::StepBlocks(*Card, 2);
    C().GuiTimer.Tick();  // still counting: nothing ends
    EXPECT_TRUE(C().sbStart.Down());
    half = TWindowFixture::StepBlocks(*Card, 1);  // the 1 kHz sine crosses zero rising within 48 samples
    ASSERT_EQ(Core().BurstRemaining.load(), -1);
    const float* out = TWindowFixture::OutputSamples(*Card, 0, half);
    EXPECT_EQ(out[1023], 0.0f);

    C().GuiTimer.Tick();
    EXPECT_FALSE(C().sbStart.Down());
    EXPECT_EQ(C().sbStart.Caption(), "Start");
    EXPECT_EQ(C().ProgressBar1.Position(), 0);
    EXPECT_EQ(Core().FFadeGain.load(), 0.0);
    EXPECT_TRUE(DeviceControlsEnabled(C()));
    EXPECT_TRUE(F.Window().ASIOHost().Active());  // silent until the next start
    half = TWindowFixture::StepBlocks(*Card, 1);
    EXPECT_EQ(TWindowFixture::Peak(*Card, 0, half), 0.0f);

    // The next start opens afresh and plays again.
    C().sbStart.UserClick();
    EXPECT_TRUE(F.Window().ASIOHost().Active());
    EXPECT_EQ(Core().BurstRemaining.load(), 2048);
    half = TWindowFixture::StepBlocks(*Card, 1);
    EXPECT_GT(TWindowFixture::Peak(*Card, 0, half), 0.4f * Core().FMainGainL.load());  // the master slider now applies
}

TEST_F(TransportTest, TheTimerAdvancesTheActivityBarWhilePlaying) {
    OpenWith(1);
    C().sbStart.UserClick();
    for (int i = 0; i < 100; ++i) C().GuiTimer.Tick();
    EXPECT_EQ(C().ProgressBar1.Position(), 100);
    C().GuiTimer.Tick();
    EXPECT_EQ(C().ProgressBar1.Position(), 0);
    EXPECT_TRUE(C().GuiTimer.Enabled());
}

// A 0.05 s sweep at 48 kHz is 2400 samples: it runs out in the third 1024-sample block.
void StartShortSweep(TWindowFixture& f, TScriptedDriverControl& card) {
    f.Controls().RzPageControl1.UserSelectPage(2);
    f.Window().Core().SweepGen->SetDuration(0.05);
    f.Controls().sbStart.UserClick();
    TWindowFixture::StepBlocks(card, 3);
}

TEST_F(TransportTest, ASweepWithoutLoopStopsByItselfAtTheNextTick) {
    OpenWith(2);
    StartShortSweep(F, *Card);
    ASSERT_TRUE(Core().SweepEnded.load());
    DriverRunsDuringWaits();
    C().GuiTimer.Tick();
    EXPECT_EQ(C().GuiTimer.Interval(), 32);  // one and a half blocks: round(1500 * 1024 / 48000)
    EXPECT_FALSE(C().sbStart.Down());
    EXPECT_EQ(C().sbStart.Caption(), "Start");
    EXPECT_FALSE(F.Window().ASIOHost().Active());
    EXPECT_EQ(Card->LiveObjects.load(), 0);
}

// The fade-out after a sweep's own end keeps running sweep blocks, which report the end again; the
// next start, on any page, must not take that stale report for its own end.
TEST_F(TransportTest, AStartAfterASweepThatEndedByItselfIsNotStoppedByItsStaleEnd) {
    OpenWith(2);
    StartShortSweep(F, *Card);
    DriverRunsDuringWaits();
    C().GuiTimer.Tick();
    ASSERT_FALSE(C().sbStart.Down());
    EXPECT_FALSE(C().GuiTimer.Enabled()) << "the tick that stopped the output must not restart its timer";
    ASSERT_TRUE(Core().SweepEnded.load()) << "the fade-out's blocks report the end again";
    // A tick of the stale timer while the next start lets events run must find nothing to end.
    F.Clock.onPump = [this] { C().GuiTimer.SetEnabled(true); C().GuiTimer.Tick(); };
    C().RzPageControl1.UserSelectPage(3);
    C().sbStart.UserClick();
    C().GuiTimer.Tick();
    EXPECT_TRUE(C().sbStart.Down());
    EXPECT_EQ(C().sbStart.Caption(), "Stop");
    EXPECT_TRUE(F.Window().ASIOHost().Active());
}

// In the event loop the transport timer, left running by the tick that stopped the sweep, can tick
// inside the next start's own pump of pending events, before that start has begun its run: the
// stale end must not stop the start from within.
TEST_F(TransportTest, ATimerTickDuringTheNextStartDoesNotTakeTheStaleSweepEnd) {
    OpenWith(2);
    StartShortSweep(F, *Card);
    DriverRunsDuringWaits();
    C().GuiTimer.Tick();
    ASSERT_FALSE(C().sbStart.Down());
    C().RzPageControl1.UserSelectPage(3);
    bool ticked = false;
    F.Clock.onPump = [this, &ticked] {
        if (Card->Driver() && F.Window().ASIOHost().Active()) Card->Driver()->Step();
        if (!ticked && C().GuiTimer.Enabled()) {
            ticked = true;
            C().GuiTimer.Tick();
        }
    };
    C().sbStart.UserClick();
    F.Clock.onPump = nullptr;
    EXPECT_TRUE(C().sbStart.Down());
    EXPECT_EQ(C().sbStart.Caption(), "Stop");
    EXPECT_TRUE(F.Window().ASIOHost().Active());
    C().GuiTimer.Tick();
    EXPECT_TRUE(C().sbStart.Down());
}

TEST_F(TransportTest, ASweepWithLoopRestartsFromTheBeginning) {
    OpenWith(2);
    C().cbSweepLoop.SetChecked(true);
    Core().SweepLoop = true;
    StartShortSweep(F, *Card);
    ASSERT_TRUE(Core().SweepEnded.load());
    ASSERT_FALSE(Core().SweepGen->SweepActive());
    C().GuiTimer.Tick();
    EXPECT_EQ(C().GuiTimer.Interval(), 32);
    EXPECT_TRUE(Core().SweepGen->SweepActive());
    EXPECT_EQ(Core().SweepGen->SweepPos(), 0);
    EXPECT_TRUE(C().sbStart.Down());
    EXPECT_TRUE(F.Window().ASIOHost().Active());
    const int32_t half = TWindowFixture::StepBlocks(*Card, 1);
    EXPECT_GT(TWindowFixture::Peak(*Card, 0, half), 0.0f);
}

TEST_F(TransportTest, EachPageInstallsItsRendererAndNamesItsKind) {
    OpenWith(2);
    TGeneratorCore* core = &Core();
    struct TCase {
        int32_t Page;
        TBufferSwitchEvent32 Renderer;
        const char* Status;
    };
    for (const TCase c : {TCase{0, TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchWhiteNoise32>(core), "White"},
                          TCase{1, TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchPinkNoise32>(core), "Pink"},
                          TCase{2, TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchSweep32>(core), "Sweep"},
                          TCase{3, TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchRechteck32>(core), "Square"},
                          TCase{4, TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchSine32>(core), "Sine"}}) {
        C().RzPageControl1.UserSelectPage(c.Page);
        EXPECT_TRUE(F.Window().ASIOHost().OnBufferSwitch32() == c.Renderer) << c.Status;
        EXPECT_EQ(C().StatusBar1.PanelText(1), c.Status);
    }
}

TEST_F(TransportTest, TheNoisePagesShowTheirGainsInWholeDb) {
    OpenWith(2);
    Core().FWhiteNoiseGain = 0.25;           // -12.04 dB
    Core().SetPinkAmplitude(0.5011872336);   // -6 dB
    C().RzPageControl1.UserSelectPage(0);
    EXPECT_EQ(C().SeWhiteNoiseGain2.Caption(), "-12");
    EXPECT_EQ(C().RzSpinSeWhiteNoiseGain2.Value(), -12);
    EXPECT_EQ(C().RzSpinSePinkNoiseGain2.Value(), -6);
    C().RzPageControl1.UserSelectPage(1);
    EXPECT_EQ(C().SePinkNoiseGain2.Caption(), "-6");
}

TEST_F(TransportTest, ChangingThePageWhilePlayingFadesOutAndStartsTheNewRendererWithAFreshFadeIn) {
    OpenWith(2);
    C().sbStart.UserClick();
    TWindowFixture::StepBlocks(*Card, 8);
    ASSERT_EQ(Core().FFadeDirection.load(), TFadeDirection::fdNone);
    DriverRunsDuringWaits();
    Card->ClearCalls();
    const int64_t before = F.Clock.TickCountMs();
    C().RzPageControl1.UserSelectPage(0);
    EXPECT_GT(F.Clock.TickCountMs() - before, 500);  // the fade-out wait ran
    EXPECT_EQ(Card->CountOf("Stop"), 1u);
    EXPECT_EQ(Card->CountOf("Start"), 1u);
    EXPECT_TRUE(C().sbStart.Down());
    EXPECT_EQ(C().sbStart.Caption(), "Stop");
    EXPECT_TRUE(F.Window().ASIOHost().Active());
    EXPECT_EQ(Core().FFadeDirection.load(), TFadeDirection::fdUp);
    EXPECT_EQ(Core().FFadeGain.load(), TGeneratorCore::kFadeInStartGain);
    EXPECT_TRUE(F.Window().ASIOHost().OnBufferSwitch32() ==
                TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchWhiteNoise32>(&Core()));
    // White noise, faded in: both outputs carry the same noise.
    F.Clock.onPump = nullptr;
    const int32_t half = TWindowFixture::StepBlocks(*Card, 12);
    // Faded in fully: the noise spans its whole range (the master gain at -6 dB), not a faded part of it.
    EXPECT_GT(TWindowFixture::Peak(*Card, 0, half), 0.8 * Core().FMainGainL.load());
    EXPECT_EQ(TWindowFixture::OutputSamples(*Card, 0, half)[100], TWindowFixture::OutputSamples(*Card, 1, half)[100]);
}

TEST_F(TransportTest, BeforeAnyDriverWasChosenAPageChangeDoesNothing) {
    auto card = F.AddDriver("Card");
    card->Script.InitResult = 0;
    F.WriteIni("[System]\nSW=0\n");
    F.Create();
    F.Activate();
    F.Window().ASIOHost().SetOnBufferSwitch32(TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchSweep32>(&Core()));
    C().RzPageControl1.UserSelectPage(0);
    EXPECT_EQ(C().StatusBar1.PanelText(1), "");
    EXPECT_TRUE(F.Window().ASIOHost().OnBufferSwitch32() ==
                TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchSweep32>(&Core()));
}

TEST_F(TransportTest, AStartTheDriverRefusesReachesTheErrorDisplayAndTheNextClickCloses) {
    OpenWith(2);
    Card->Script.InitResult = 0;  // unplugged since the choice
    RunUserEvent([this] { C().sbStart.UserClick(); });
    ASSERT_EQ(F.Dialogs.MessageTexts(), std::vector<std::string>{"Asio driver failed!"});
    EXPECT_TRUE(C().sbStart.Down());
    EXPECT_EQ(C().sbStart.Caption(), "Start");
    EXPECT_FALSE(F.Window().ASIOHost().Active());
    RunUserEvent([this] { C().sbStart.UserClick(); });
    EXPECT_FALSE(C().sbStart.Down());
    EXPECT_EQ(Card->LiveObjects.load(), 0);
}

}  // namespace
}  // namespace quenthal::test
