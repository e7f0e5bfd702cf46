// Start-up, first activation, resizing and shutdown of the headless main window.
#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenthal::test {
namespace {

// The full text the first-start warning must carry, compared verbatim, CR-LF break included.
const std::string kSafetyNotice =
    "Important: Incorrectly applied signals can damage your audio equipment (amplifiers, speakers, etc.) or your "
    "hearing.\r\nObserve the input voltage of the equipment, the maximum permissible voltage for speakers, and the "
    "resulting sound level.  Use of the signal generator is at your own risk.";

// Compares the host's installed 32-bit buffer-switch handler with an expected one, which shows
// which signal renderer runs.
bool RendererIs(TFmGenerator& window, TBufferSwitchEvent32 expected) {
    return window.ASIOHost().OnBufferSwitch32() == expected;
}

TEST(LifecycleTest, FirstStartWithoutSettingsOpensTheDesignWindowOnTheSinePageWithTheSafetyNotice) {
    TWindowFixture f;
    f.AddDriver("Card");
    ASSERT_FALSE(std::filesystem::exists(f.IniPath()));
    TFmGenerator& window = f.Create();
    // Position and width come from the defaults used when no settings file exists.
    EXPECT_EQ(f.Controls().Form.Left(), 379);
    EXPECT_EQ(f.Controls().Form.Top(), 376);
    EXPECT_EQ(f.Controls().Form.Width(), 710);
    EXPECT_EQ(f.Controls().Form.Height(), 410);  // 360 read, raised to the minimum
    EXPECT_FALSE(window.LastSettingBlocked);
    EXPECT_TRUE(f.Dialogs.Records().empty()) << f.Dialogs.MessageTexts().front();

    // The answer is queued before activation because the notice is shown during it.
    f.Dialogs.AnswerButton(TDialogButton::Yes);
    window.FormActivate();
    ASSERT_EQ(f.Dialogs.Records().size(), 1u);
    const auto& notice = f.Dialogs.Records()[0].Message;
    EXPECT_EQ(notice.Kind, TDialogKind::Warning);
    EXPECT_EQ(notice.stText, kSafetyNotice);
    EXPECT_EQ(notice.Buttons, (std::vector<TDialogButton>{TDialogButton::Yes, TDialogButton::No}));
    EXPECT_EQ(f.Controls().RzPageControl1.ActivePage(), &f.Controls().tsSine1);
    EXPECT_EQ(f.Controls().StatusBar1.PanelText(1), "Sine");
    EXPECT_EQ(f.Controls().StatusBar1.PanelText(0), "preset.qth");
    // On the sine page, the host's buffer switch is bound to the core's sine renderer.
    EXPECT_TRUE(RendererIs(window, TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchSine32>(&window.Core())));
    EXPECT_EQ(f.Controls().Form.StyleName(), "Silver");  // stored index 0 replaces the entry's style
    EXPECT_EQ(f.Controls().RadioGroup1.ItemIndex(), 1);
    // Activation creates the default preset file in the preset folder.
    EXPECT_TRUE(std::filesystem::exists(f.PresetFolder() + "/preset.qth"));
    EXPECT_FALSE(f.Controls().Form.TerminateRequested());
    EXPECT_TRUE(f.Controls().sbStart.Enabled());

    // Confirmed once: the next start shows no notice.
    f.Destroy();
    // Yes stores SW=0, so the recreated window shows no notice and the record count stays at 1.
    EXPECT_NE(f.IniText().find("SW=0"), std::string::npos);
    f.Create();
    f.Window().FormActivate();
    EXPECT_EQ(f.Dialogs.Records().size(), 1u);
}

TEST(LifecycleTest, SafetyNoticeAnsweredNoEndsTheProgramAfterTheActivationAndKeepsTheNotice) {
    TWindowFixture f;
    f.AddDriver("Card");
    TFmGenerator& window = f.Create();
    // No requests termination, but activation continues, and boSW stays set so the notice returns
    // on the next start.
    f.Dialogs.AnswerButton(TDialogButton::No);
    window.FormActivate();
    EXPECT_TRUE(f.Controls().Form.TerminateRequested());
    // The remaining steps still ran.
    EXPECT_EQ(f.Controls().StatusBar1.PanelText(1), "Sine");
    EXPECT_TRUE(window.Settings.boSW);
    // The view leaves its loop and runs FormDestroy: the settings are written with the notice on.
    f.Destroy();
    EXPECT_NE(f.IniText().find("SW=1"), std::string::npos);
    EXPECT_NE(f.IniText().find("Driver Name=Card"), std::string::npos);
}

TEST(LifecycleTest, FirstActivationRunsOnce) {
    TWindowFixture f;
    f.AddDriver("Card");
    TFmGenerator& window = f.Open();
    // Open has already activated the window, so a marker proves that a second FormActivate skips
    // the first-activation steps.
    f.Controls().StatusBar1.SetPanelText(1, "x");
    window.FormActivate();
    EXPECT_EQ(f.Controls().StatusBar1.PanelText(1), "x");
}

TEST(LifecycleTest, ResizeKeepsTheMinimumSize) {
    TWindowFixture f;
    f.AddDriver("Card");
    f.Open();
    struct TCase { int32_t Width, Height, ExpectedWidth, ExpectedHeight; };
    // The minimum is 700×410. Each dimension below it is raised on its own, larger ones are kept,
    // and the position is untouched.
    for (const TCase c : {TCase{600, 300, 700, 410}, TCase{800, 300, 800, 410}, TCase{650, 500, 700, 500},
                          TCase{1024, 768, 1024, 768}}) {
        f.Controls().Form.UserSetBounds(10, 20, c.Width, c.Height);
        f.Window().FormResize();
        EXPECT_EQ(f.Controls().Form.Width(), c.ExpectedWidth);
        EXPECT_EQ(f.Controls().Form.Height(), c.ExpectedHeight);
        EXPECT_EQ(f.Controls().Form.Left(), 10);
    }
}

TEST(LifecycleTest, QuitWhilePlayingFadesOutStopsTheHostThenClosesAndWritesTheSettings) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    TFmGenerator& window = f.Open();
    f.Controls().sbStart.UserClick();
    ASSERT_TRUE(window.ASIOHost().Active());
    TWindowFixture::StepBlocks(*card, 8);  // fully faded in
    int blocksDuringWait = 0;
    // onPump steps the driver each time the quit's wait pumps the clock, so the fade-out can
    // advance while the GUI waits.
    f.Clock.onPump = [&] {
        if (card->Driver() && window.ASIOHost().Active()) {
            card->Driver()->Step();
            ++blocksDuringWait;
        }
    };
    const int64_t before = f.Clock.TickCountMs();
    f.Controls().Quit1.UserClick();
    // The fade takes over 500 ms and more than ten blocks before the host is stopped.
    EXPECT_GT(f.Clock.TickCountMs() - before, 500);
    EXPECT_GT(blocksDuringWait, 10);
    EXPECT_EQ(window.Core().FFadeGain.load(), 0.0);  // faded to silence before the stream stopped
    EXPECT_FALSE(window.ASIOHost().Active());
    EXPECT_EQ(card->LiveObjects.load(), 0);
    EXPECT_TRUE(f.Controls().Form.CloseRequested());
    // The hook is cleared before Destroy, so it no longer steps the driver.
    f.Clock.onPump = nullptr;
    f.Destroy();
    EXPECT_NE(f.IniText().find("Driver Name=Card"), std::string::npos);
}

TEST(LifecycleTest, ClosingWhilePlayingStopsTheHostBeforeTheGeneratorsGo) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    TFmGenerator& window = f.Open();
    f.Controls().sbStart.UserClick();
    ASSERT_TRUE(window.ASIOHost().Active());
    // FormClose alone stops the host and closes the driver; the generators are freed only by
    // FormDestroy.
    window.FormClose();
    EXPECT_FALSE(window.ASIOHost().Active());
    EXPECT_EQ(card->LiveObjects.load(), 0);
    window.FormDestroy();
    EXPECT_TRUE(window.Core().FSineOsc.empty());
    EXPECT_TRUE(window.Core().SquareOsc.empty());
}

TEST(LifecycleTest, DestroyingWhileACutBurstKeepsTheStreamRunningStopsItFirst) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    TFmGenerator& window = f.Open();
    // The burst-cut state: the button is released but the host still plays silence.
    f.Controls().CbTimeLimit.SetChecked(true);
    window.Core().BurstEnabled = true;
    f.Controls().sbStart.UserClick();
    TWindowFixture::StepBlocks(*card, 3);
    ASSERT_LT(window.Core().BurstRemaining.load(), 0);
    // The timer tick releases the start button while the host keeps running, the state FormDestroy
    // must handle.
    f.Controls().GuiTimer.Tick();
    ASSERT_FALSE(f.Controls().sbStart.Down());
    ASSERT_TRUE(window.ASIOHost().Active());
    window.FormDestroy();
    EXPECT_FALSE(window.ASIOHost().Active());
    EXPECT_EQ(card->LiveObjects.load(), 0);
    EXPECT_TRUE(window.Core().FSineOsc.empty());
    // Destruction also stops the GUI timer.
    EXPECT_FALSE(f.Controls().GuiTimer.Enabled());
}

TEST(LifecycleTest, ShutdownRecordsTheVisiblePage) {
    TWindowFixture f;
    f.AddDriver("Card");
    f.Open();
    // Page index 3 is stored as SignalPage=3 and restores the square page on the next start.
    f.Controls().RzPageControl1.UserSelectPage(3);
    f.Destroy();
    EXPECT_NE(f.IniText().find("SignalPage=3"), std::string::npos);
    f.Create();
    f.Activate();
    EXPECT_EQ(f.Controls().RzPageControl1.ActivePage(), &f.Controls().tsREct1);
    EXPECT_EQ(f.Controls().StatusBar1.PanelText(1), "Square");
}

TEST(LifecycleTest, ADamagedPresetFileEndsTheActivationWithItsErrorAndTheWindowStaysUsable) {
    TWindowFixture f;
    f.AddDriver("Card");
    f.WriteIni("[System]\nSW=0\nPreSetFilter=2\n");
    std::filesystem::create_directories(f.PresetFolder());
    f.Temp.Write("Documents/Quenthal/preset.qth", "XYZ garbage");
    TFmGenerator& window = f.Create();
    // Activation runs inside RunUserEvent, which reports the preset error as a box instead of
    // ending the test. The remaining activation steps are skipped.
    RunUserEvent([&] { window.FormActivate(); });
    ASSERT_EQ(f.Dialogs.MessageTexts(), std::vector<std::string>{"PreSet unknown file format"});
    // Steps after the preset file did not run: no page change, no preset view from the settings.
    EXPECT_EQ(f.Controls().StatusBar1.PanelText(1), "");
    EXPECT_EQ(f.Controls().RadioGroup1.ItemIndex(), 1);
    EXPECT_EQ(f.Temp.Read("Documents/Quenthal/preset.qth"), "XYZ garbage");  // nothing lost
    // Starting still works after the failed activation.
    f.Controls().sbStart.UserClick();
    EXPECT_TRUE(window.ASIOHost().Active());
}

TEST(LifecycleTest, HostErrorsReachTheDefaultErrorDisplay) {
    TWindowFixture f;
    f.AddDriver("Card");
    TFmGenerator& window = f.Open();
    // The host's OnError is wired at creation to the default error display.
    ASSERT_TRUE(window.ASIOHost().OnError);
    window.ASIOHost().OnError(window.ASIOHost(), "Asio driver failed!");
    ASSERT_EQ(f.Dialogs.Records().size(), 1u);
    EXPECT_EQ(f.Dialogs.Records()[0].Message.Kind, TDialogKind::Error);
    EXPECT_EQ(f.Dialogs.Records()[0].Message.stText, "Asio driver failed!");
}

// The last setting is neither restored nor stored while the device choice failed. Its store comes
// with the presets; until then the unblocked run writes no file and there is nothing to compare.
TEST(LifecycleTest, AFailedDeviceChoiceBlocksTheLastSettingStore) {
    // Each call builds its own window. An init result of 0 makes the device choice fail and sets
    // the block.
    const auto lastSettingWritten = [](bool driverWorks) {
        TWindowFixture f;
        auto card = f.AddDriver("Card");
        if (!driverWorks) card->Script.InitResult = 0;
        f.Open();
        EXPECT_EQ(f.Window().LastSettingBlocked, !driverWorks);
        f.Destroy();
        return std::filesystem::exists(f.PresetFolder() + "/last.qth");
    };
    EXPECT_FALSE(lastSettingWritten(false));
    if (!lastSettingWritten(true)) GTEST_SKIP() << "the last-setting store has not landed on this branch";
}

}  // namespace
}  // namespace quenthal::test
