// The device choice: every failure the footer's audio interface can meet, the rate list, the
// buffer and burst labels, the control panel and a rate change reported from a driver thread.
#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace quenthal::test {
namespace {

// Expects exactly one recorded dialog but still returns the last record, so the caller can read
// the box even when the count check fails.
const TScriptedDialogs::TRecord& OnlyBox(const TScriptedDialogs& dialogs) {
    EXPECT_EQ(dialogs.Records().size(), 1u);
    return dialogs.Records().back();
}

TEST(DeviceChoiceTest, NoDriverInstalledRequestsTerminationAfterTheMessagesOfAnEmptyList) {
    TWindowFixture f;
    TFmGenerator& window = f.Create();
    // With an empty driver list, creation shows the fatal error and still runs the driver and rate
    // steps that follow, each adding its own box.
    EXPECT_EQ(f.Dialogs.MessageTexts(),
              (std::vector<std::string>{"No ASIO Driver present! Application terminated!",
                                        "Select an audio interface (Error Driver) ",
                                        "Select an other audio interface (SampleRate issue)"}));
    EXPECT_EQ(f.Dialogs.Records()[0].Message.Kind, TDialogKind::Error);
    EXPECT_EQ(f.Dialogs.Records()[1].Message.Kind, TDialogKind::Information);
    // Termination is only requested; the window remains and the engine keeps its default 44100.
    EXPECT_TRUE(f.Controls().Form.TerminateRequested());
    EXPECT_TRUE(window.LastSettingBlocked);
    EXPECT_FALSE(f.Controls().sbStart.Enabled());
    EXPECT_EQ(window.Core().Samplerate(), 44100);
    // Activation and shutdown still work on the way out.
    f.Activate();
    EXPECT_EQ(f.Controls().StatusBar1.PanelText(1), "");  // no generator objects: page change does nothing
    f.Destroy();
    // The driver name key is written even though no driver was chosen.
    EXPECT_NE(f.IniText().find("Driver Name="), std::string::npos);
}

TEST(DeviceChoiceTest, AConfiguredDriverThatIsGoneGivesTheFirstDriverWithoutAMessage) {
    TWindowFixture f;
    f.AddDriver("Alpha");
    f.AddDriver("Beta");
    // SW=0 marks the safety notice as confirmed. The stored 48000 still applies to the substitute
    // driver.
    f.WriteIni("[System]\nSW=0\n[Audio]\nDriver Name=Gone\nSR=48000\n");
    TFmGenerator& window = f.Create();
    const std::string first = f.Controls().DriverCombo.Items().at(0);
    EXPECT_TRUE(f.Dialogs.Records().empty());
    EXPECT_EQ(f.Controls().DriverCombo.Text(), first);
    EXPECT_FALSE(window.LastSettingBlocked);
    EXPECT_EQ(window.Core().Samplerate(), 48000);
    f.Destroy();
    // Shutdown stores the substitute, replacing Gone.
    EXPECT_NE(f.IniText().find("Driver Name=" + first), std::string::npos);
}

TEST(DeviceChoiceTest, TheDriverIsFoundByNameIgnoringLetterCase) {
    TWindowFixture f;
    f.AddDriver("Alpha");
    f.AddDriver("Beta");
    // The stored name matches case-insensitively, and the combo and the host take the listed
    // spelling.
    f.WriteIni("[Audio]\nDriver Name=bETA\n");
    f.Create();
    EXPECT_EQ(f.Controls().DriverCombo.Text(), "Beta");
    EXPECT_EQ(f.Window().ASIOHost().DriverName(), "Beta");
}

// A driver that cannot be opened, however it fails: its module answers no, its buffer sizes are
// nonsense, its buffers cannot be made.
TEST(DeviceChoiceTest, ADriverThatCannotBeOpenedGivesTheNotConnectedMessage) {
    // Each entry breaks a different step of opening: the driver's init, its reported buffer sizes,
    // or buffer creation. All three must end the same way.
    const std::vector<std::function<void(TDriverScript&)>> failures = {
        [](TDriverScript& s) { s.InitResult = 0; },
        [](TDriverScript& s) { s.PreferredSize = 0; s.MinSize = 0; s.MaxSize = 4096; },
        [](TDriverScript& s) { s.CreateBuffersResult = kAsioNoMemory; },
    };
    for (size_t i = 0; i < failures.size(); ++i) {
        SCOPED_TRACE(i);
        TWindowFixture f;
        auto card = f.AddDriver("Card");
        failures[i](card->Script);
        f.WriteIni("[Audio]\nDriver Name=Card\n");
        TFmGenerator& window = f.Create();
        const auto& box = OnlyBox(f.Dialogs).Message;
        EXPECT_EQ(box.Kind, TDialogKind::Error);
        EXPECT_EQ(box.Buttons, std::vector<TDialogButton>{TDialogButton::Ok});
        EXPECT_EQ(box.stText,
                  "Pre selected audio interface not connected <Card> Connect the interface or select another");
        EXPECT_EQ(f.Controls().lbASIOControl.Caption(), "Card disabled!");
        // A failed open falls back to 44100 for both the engine and the preset rate, builds no
        // oscillators and leaves no driver selected (index -1).
        EXPECT_EQ(window.Core().Samplerate(), 44100);
        EXPECT_EQ(window.PresetSampleRate, 44100);
        EXPECT_TRUE(window.LastSettingBlocked);
        EXPECT_FALSE(f.Controls().sbStart.Enabled());
        EXPECT_EQ(window.ASIOHost().DriverIndex(), -1);
        EXPECT_TRUE(window.Core().FSineOsc.empty());
        // The window still opens.
        f.Activate();
        EXPECT_TRUE(window.FirstActivationDone);
    }
}

TEST(DeviceChoiceTest, ARateTheDriverDoesNotTakeGivesTheFirstAcceptedRateWithCheckSampleRate) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    card->Script.SupportedRates = {48000, 96000};
    // The stored 44100 is not in the driver's list, so the first supported rate, 48000, replaces
    // it and an information box appears.
    f.WriteIni("[Audio]\nDriver Name=Card\nSR=44100\n");
    TFmGenerator& window = f.Create();
    EXPECT_EQ(f.Controls().cbSampleRates.Items(), (std::vector<std::string>{"48000", "96000"}));
    EXPECT_EQ(f.Controls().cbSampleRates.Text(), "48000");
    const auto& box = OnlyBox(f.Dialogs).Message;
    EXPECT_EQ(box.stText, "Check sample rate");
    EXPECT_EQ(box.Kind, TDialogKind::Information);
    EXPECT_EQ(window.Core().Samplerate(), 48000);
    EXPECT_EQ(window.PresetSampleRate, 48000);
    EXPECT_FALSE(window.LastSettingBlocked);
    EXPECT_TRUE(f.Controls().sbStart.Enabled());
    // The oscillators are built at the replacing rate, not the stored one.
    EXPECT_EQ(window.Core().FSineOsc.at(0).at(0).SampleRate(), 48000);
}

TEST(DeviceChoiceTest, OnlyTheFourOfferedRatesAreListed) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    // Only rates the program offers and the driver supports are listed, so 22050, 88200 and 384000
    // are dropped.
    card->Script.SupportedRates = {22050, 44100, 88200, 192000, 384000};
    f.Create();
    EXPECT_EQ(f.Controls().cbSampleRates.Items(), (std::vector<std::string>{"44100", "192000"}));
}

TEST(DeviceChoiceTest, NoOfferedRateBlocksTheStartUntilADriverChange) {
    TWindowFixture f;
    auto odd = f.AddDriver("Odd");
    // 88200 is not among the offered rates, so Odd leaves an empty rate list.
    odd->Script.SupportedRates = {88200};
    f.AddDriver("Plain");
    f.WriteIni("[System]\nSW=0\n[Audio]\nDriver Name=Odd\nSR=96000\n");
    TFmGenerator& window = f.Create();
    EXPECT_EQ(OnlyBox(f.Dialogs).Message.stText, "Select an other audio interface (SampleRate issue)");
    EXPECT_EQ(window.Core().Samplerate(), 44100);
    EXPECT_TRUE(window.LastSettingBlocked);
    EXPECT_FALSE(f.Controls().sbStart.Enabled());
    f.Activate();

    // Picking a working driver clears the block and re-enables start without a restart.
    f.Controls().DriverCombo.UserSelect(f.Controls().DriverCombo.IndexOf("Plain"));
    EXPECT_FALSE(window.LastSettingBlocked);
    EXPECT_TRUE(f.Controls().sbStart.Enabled());
    // The activation wrote the failed choice's empty rate text and read it back as the default.
    EXPECT_EQ(window.Core().Samplerate(), 44100);
    EXPECT_NE(f.IniText().find("Driver Name=Plain"), std::string::npos);  // written at once
    EXPECT_EQ(f.Controls().StatusBar1.PanelText(1), "Sine");               // the page change ran
}

TEST(DeviceChoiceTest, NoOutputsDisablesTheStartUntilAnotherDriverIsPicked) {
    for (int32_t outputs : {0, -5}) {
        SCOPED_TRACE(outputs);
        TWindowFixture f;
        auto mute = f.AddDriver("Mute");
        // Zero and negative channel counts are both treated as no outputs.
        mute->Script.OutputChannels = outputs;
        f.AddDriver("Plain");
        f.WriteIni("[System]\nSW=0\n[Audio]\nDriver Name=Mute\n");
        TFmGenerator& window = f.Create();
        const auto& box = OnlyBox(f.Dialogs).Message;
        EXPECT_EQ(box.stText, "No output channels detected!");
        EXPECT_EQ(box.Kind, TDialogKind::Error);
        EXPECT_EQ(box.Buttons, std::vector<TDialogButton>{TDialogButton::Cancel});
        EXPECT_EQ(f.Controls().sbStart.Caption(), "No outputs");
        EXPECT_FALSE(f.Controls().sbStart.Enabled());
        EXPECT_FALSE(f.Controls().rzListViewSpeichertasten.Enabled());
        EXPECT_EQ(f.Controls().lbChannelsOut.Caption(), "Error");
        EXPECT_FALSE(window.LastSettingBlocked);

        // Switching to Plain, which has two outputs by default, restores the caption, the start
        // button and the preset list.
        f.Controls().DriverCombo.UserSelect(f.Controls().DriverCombo.IndexOf("Plain"));
        EXPECT_EQ(f.Controls().sbStart.Caption(), "Start");
        EXPECT_TRUE(f.Controls().sbStart.Enabled());
        EXPECT_TRUE(f.Controls().rzListViewSpeichertasten.Enabled());
        EXPECT_EQ(f.Controls().lbChannelsOut.Caption(), "2");
    }
}

TEST(DeviceChoiceTest, ASuccessfulChoiceSizesTheEngineAndTheOutputSelectors) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    // Four outputs size every per-output oscillator vector and the channel combos to four.
    card->Script.OutputChannels = 4;
    TFmGenerator& window = f.Create();
    EXPECT_EQ(window.Core().ChannelCount(), 4);
    EXPECT_EQ(window.Core().FSineOsc.size(), 4u);
    EXPECT_EQ(window.Core().SquareOsc.size(), 4u);
    EXPECT_EQ(f.Controls().lbChannelsOut.Caption(), "4");
    EXPECT_EQ(f.Controls().CbChannelSine.Items(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(f.Controls().cbchannelSquare.ItemIndex(), 0);
    EXPECT_TRUE(f.Controls().CbIdenticalChannelsSine.Visible());
    // After the choice the driver is closed until the output starts.
    EXPECT_EQ(card->LiveObjects.load(), 0);
}

TEST(DeviceChoiceTest, PickingTheSameDriverAgainFindsItsRates) {
    TWindowFixture f;
    f.AddDriver("Card");
    f.WriteIni("[System]\nSW=0\n");
    TFmGenerator& window = f.Create();
    f.Activate();
    // Reselecting the current driver through the user path runs the choice again. It must succeed
    // and list the four offered rates again.
    f.Controls().DriverCombo.UserSelect(0);
    EXPECT_TRUE(f.Dialogs.Records().empty()) << f.Dialogs.MessageTexts().front();
    EXPECT_FALSE(window.LastSettingBlocked);
    EXPECT_EQ(f.Controls().cbSampleRates.Items().size(), 4u);
}

TEST(DeviceChoiceTest, ATypedRateThatIsNotListedDisablesTheStartUntilAListedOneIsPicked) {
    TWindowFixture f;
    f.AddDriver("Card");
    TFmGenerator& window = f.Create();
    ASSERT_EQ(window.Core().Samplerate(), 44100);
    // A typed rate absent from the list is refused with a warning and disables start; the engine
    // keeps 44100.
    f.Controls().cbSampleRates.UserSetText("4");
    const auto& box = OnlyBox(f.Dialogs).Message;
    EXPECT_EQ(box.stText, "Sample rate not supported!");
    EXPECT_EQ(box.Kind, TDialogKind::Warning);
    EXPECT_FALSE(f.Controls().sbStart.Enabled());
    EXPECT_EQ(window.Core().Samplerate(), 44100);

    // Picking a listed rate re-enables start and re-rates every generator, checked here on output
    // 2's sine, the square and the sweep.
    f.Controls().cbSampleRates.UserSelect(f.Controls().cbSampleRates.IndexOf("48000"));
    EXPECT_TRUE(f.Controls().sbStart.Enabled());
    EXPECT_EQ(window.Core().Samplerate(), 48000);
    EXPECT_EQ(window.PresetSampleRate, 48000);
    EXPECT_EQ(window.Core().FSineOsc[1][0].SampleRate(), 48000);
    EXPECT_EQ(window.Core().SquareOsc[1].SampleRate(), 48000);
    EXPECT_EQ(window.Core().SweepGen->Samplerate(), 48000);
}

TEST(DeviceChoiceTest, ARateTheDriverRefusesLaterKeepsThePreviousRate) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    TFmGenerator& window = f.Create();
    // The rate list was filled while 96000 was still supported, so the combo still offers it.
    card->Script.SupportedRates = {44100};  // the driver changed its mind, e.g. an external clock
    f.Controls().cbSampleRates.UserSelect(f.Controls().cbSampleRates.IndexOf("96000"));
    EXPECT_EQ(OnlyBox(f.Dialogs).Message.stText, "Sample rate not supported!");
    EXPECT_FALSE(f.Controls().sbStart.Enabled());
    EXPECT_EQ(window.Core().Samplerate(), 44100);
    EXPECT_EQ(card->LiveObjects.load(), 0);  // closed again
}

TEST(DeviceChoiceTest, TheBufferAndBurstLabels) {
    struct TCase {
        int32_t Min, Max, Buffer, Frames;
        const char* Rate;
        const char* Buffers;
        const char* Burst;
    };
    // The buffer label shows the preferred size and the min-max range. In the first two rows the
    // burst label equals frames × buffer ÷ rate: 256/48000 s = 5.3 ms and 1024/48000 s = 21.3 ms.
    for (const TCase c : {TCase{64, 4096, 256, 1, "48000", "ASIO Buffer 256 / 64-4096", "5.3ms"},
                          TCase{64, 4096, 1024, 1, "48000", "ASIO Buffer 1024 / 64-4096", "21.3ms"},
                          TCase{64, 2048, 2048, 99, "44100", "ASIO Buffer 2048 / 64-2048", "4598.0ms"}}) {
        TWindowFixture f;
        auto card = f.AddDriver("Card");
        card->Script.MinSize = c.Min;
        card->Script.MaxSize = c.Max;
        card->Script.PreferredSize = c.Buffer;
        f.WriteIni(std::string("[Audio]\nSR=") + c.Rate + "\n");
        TFmGenerator& window = f.Create();
        // The frame count is set after Create, so the labels are redrawn here by calling
        // ShowASIOBufferundBurstlaenge.
        window.Core().BurstFrameCount = c.Frames;
        window.ShowASIOBufferundBurstlaenge();
        EXPECT_EQ(f.Controls().lbASIOControl.Caption(), c.Buffers);
        EXPECT_EQ(f.Controls().lb_timelimit_ms.Caption(), c.Burst);
    }
}

TEST(DeviceChoiceTest, TheControlPanelOpensTheDriverOnlyForItself) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    f.Open();
    // Calls made while opening are cleared, so the counts below cover only the panel click.
    card->ClearCalls();
    f.Controls().spASIOControl.UserClick();
    EXPECT_EQ(card->CountOf("ControlPanel"), 1u);
    EXPECT_EQ(card->CountOf("Init"), 1u);
    // The driver is opened once for the panel and closed afterwards.
    EXPECT_EQ(card->LiveObjects.load(), 0);
}

TEST(DeviceChoiceTest, ARateChangeFromTheDriverThreadUpdatesTheEngineAndLeavesTheLabelsToTheGuiThread) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    // A preferred size of 2048 at the engine's 96000 gives the 21.3 ms expected after draining:
    // 2048/96000 s.
    card->Script.PreferredSize = 2048;
    f.WriteIni("[System]\nSW=0\n[Audio]\nSR=48000\n");
    TFmGenerator& window = f.Open();
    f.Controls().sbStart.UserClick();
    ASSERT_TRUE(window.ASIOHost().Active());
    // GUI work queued by starting is drained, so that only the rate change's work is pending
    // later.
    f.Asio.Gui.Drain();
    // Advance a sine so a reset shows.
    TWindowFixture::StepBlocks(*card, 2);
    ASSERT_NE(window.Core().FSineOsc[0][0].Phase(), 0.0);
    // Stale captions reveal whether the driver thread wrote the labels directly.
    f.Controls().lbASIOControl.SetCaption("stale");
    f.Controls().lb_timelimit_ms.SetCaption("stale");
    window.Core().SetSamplerate(96000);  // as a rate taken from the list would have set it

    // The driver reports 44100, but the engine re-initialises at its own 96000 and resets the sine
    // phases. The label updates are only queued for the GUI thread.
    card->Driver()->SampleRateDidChangeFromDriverThread(44100);
    // The engine took the engine's rate, not the driver's, and the sines restarted.
    EXPECT_EQ(window.Core().FSineOsc[0][0].SampleRate(), 96000);
    EXPECT_EQ(window.Core().FSineOsc[0][0].Phase(), 0.0);
    EXPECT_EQ(window.Core().SweepGen->Samplerate(), 96000);
    EXPECT_EQ(f.Controls().lbASIOControl.Caption(), "stale");
    // Draining the queue runs the deferred label refresh.
    f.Asio.Gui.Drain();
    EXPECT_EQ(f.Controls().lbASIOControl.Caption(), "ASIO Buffer 2048 / 64-4096");
    EXPECT_EQ(f.Controls().lb_timelimit_ms.Caption(), "21.3ms");
    EXPECT_TRUE(f.Dialogs.Records().empty());
}

TEST(DeviceChoiceTest, ARefreshQueuedByADriverThreadAfterTheWindowWentDoesNothing) {
    TWindowFixture f;
    auto card = f.AddDriver("Card");
    TFmGenerator& window = f.Open();
    f.Controls().sbStart.UserClick();
    f.Asio.Gui.Drain();
    // The change is reported while playing, which leaves a refresh queued.
    card->Driver()->SampleRateDidChangeFromDriverThread(48000);
    ASSERT_GT(f.Asio.Gui.Pending(), 0u);
    (void)window;
    f.Destroy();
    // Drain returns how many queued items it ran.
    EXPECT_GT(f.Asio.Gui.Drain(), 0u);  // runs, finds no window, touches nothing
}

}  // namespace
}  // namespace quenthal::test
