// The preset list: rows, groups and details, store, clear, rename, views, status text, Out Copy and
// Out Paste.

#include "app/PresetList.h"
#include "platform/Locale.h"
#include "tests/window/PresetTestFixture.h"

#include <cmath>

namespace quenthal::test {
namespace {

using TStyle = TListViewModel::TViewStyle;

// Each test starts with the factory keys in the table, the same table written to preset.qth, and
// the list built from that table.
class PresetListTest : public PresetWindowTest {
protected:
    void SetUp() override {
        PresetWindowTest::SetUp();
        WriteFactoryPresets(Table());
        // Writing the file first lets tests compare FileTable(PresetPath()) with Table() right
        // from an equal start.
        SavePresetFile(PresetPath(), Table());
        W->ZeigeSpeichertasten();
    }
    // Takes the 1-based key number: Item(7) is list row 6. at() throws for a number outside the 32
    // rows instead of reading past them.
    const TListViewModel::TItem& Item(int number) { return List().Items().at(static_cast<size_t>(number - 1)); }
    // Details are the first sub-item. Free keys have no sub-items, so they give an empty string
    // here.
    std::string Details(int number) { return Item(number).SubItems.empty() ? "" : Item(number).SubItems[0]; }
    void DoubleClick(int number) {
        // The row is selected first, because the double-click handler acts on the list's selected
        // index. With index -1 it only asks for a selection.
        List().SetItemIndex(number - 1);
        RunUserEvent([this] { List().UserDblClick(); });
    }
    // Output 1 of the sine page plays 1000 Hz at -3 dB.
    void PlaySine1000AtMinus3() {
        // The sine page is made active because the proposed preset name is taken from the active
        // page.
        C().RzPageControl1.SetActivePage(C().tsSine1);
        // Output index 0 with sine index 0 is sine 1 of "Out 1".
        Core().SetSineFrequency(0, 0, 1000.0f);
        Core().SetSineAmplitude(0, 0, 0.7079457640647888);
    }
};

// Only the master gain figure carries a decimal: "-6.0dB" becomes "-6,0dB", while whole Hz and dB
// values look the same under both separators.
TEST_F(PresetListTest, FactoryKeysDetailsWithEitherDecimalSeparator) {
    struct TCase {
        const char* separator;
        int key;
        const char* details;
    };
    const TCase cases[] = {
        {".", 1, "-6.0dB: Out 1:1000Hz/-3dB 2:2000Hz/-6dB "},
        {".", 2, "-6.0dB: Out 1:60Hz/-3dB 7000Hz/-15dB 2:60Hz/-3dB 7000Hz/-15dB "},
        {".", 3, "-6.0dB: Out 1:12460Hz/-10dB 12540Hz/-10dB 2:12460Hz/-10dB 12540Hz/-10dB "},
        {".", 4, "-6.0dB: Out 1:1000Hz/-3dB, 50% 2:1000Hz/-3dB, 50% "},
        {".", 5, "-6.0dB / 20Hz -20000Hz/-3dB 5s"},
        {".", 6, "-6.0dB: Out 1:50Hz/-3dB 2:50Hz/-3dB "},
        {",", 1, "-6,0dB: Out 1:1000Hz/-3dB 2:2000Hz/-6dB "},
        {",", 4, "-6,0dB: Out 1:1000Hz/-3dB, 50% 2:1000Hz/-3dB, 50% "},
        {",", 5, "-6,0dB / 20Hz -20000Hz/-3dB 5s"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.separator) + " key " + std::to_string(c.key));
        TScopedUserLocale locale({c.separator, 0x0409});
        // The list is rebuilt under each locale so the details are formatted with that separator.
        W->ZeigeSpeichertasten();
        EXPECT_EQ(Details(c.key), c.details);
    }
}

// Fractions in user keys take the separator too (20.5 Hz start, 2.5 s duration). Noise keys show
// the master gain and the gain in dB: master 1.0 with gain 0.5 gives "0,0dB / -6dB", and master
// 0.25 with gain 0.1 gives "-12,0dB / -20dB".
TEST_F(PresetListTest, DetailsOfUserKeysShowFractionsWithTheSeparator) {
    Key(7) = SweepKey(20.5, 1000, 2.5, 0.5);
    Key(8) = NoiseKey(SignalKind::Pink, 0.5, 1.0);
    Key(9) = NoiseKey(SignalKind::White, 0.1, 0.25);
    TScopedUserLocale locale({",", 0x0407});
    W->ZeigeSpeichertasten();
    EXPECT_EQ(Details(7), "-6,0dB / 20,5Hz -1000Hz/-6dB 2,5s");
    EXPECT_EQ(Details(8), "0,0dB / -6dB");
    EXPECT_EQ(Details(9), "-12,0dB / -20dB");
}

TEST_F(PresetListTest, ListHasColumnsSixGroupsAndOneItemPerKey) {
    ASSERT_EQ(List().Columns().size(), 2u);
    EXPECT_EQ(List().Columns()[0].stCaption, "Name");
    EXPECT_EQ(List().Columns()[0].iWidth, 150);
    EXPECT_EQ(List().Columns()[1].stCaption, "Details");
    EXPECT_EQ(List().Columns()[1].iWidth, 1200);
    // Each entry is group id, header and title image. The five signal groups use the kind's number
    // for both id and image; the free group is id 0.
    const std::vector<std::tuple<int, std::string, int>> groups = {
        {1, "Sine", 1}, {2, "Sqaure", 2}, {3, "Sweep", 3}, {4, "Pink", 4}, {5, "White", 5}, {0, "free", 0}};
    ASSERT_EQ(List().Groups().size(), groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(List().Groups()[i].iGroupId, std::get<0>(groups[i]));
        EXPECT_EQ(List().Groups()[i].stHeader, std::get<1>(groups[i]));
        EXPECT_EQ(List().Groups()[i].iTitleImage, std::get<2>(groups[i]));
    }
    // One row per key in ArrSpeichertasten.
    ASSERT_EQ(List().Items().size(), 32u);
    EXPECT_EQ(Item(2).stCaption, "2 SMPTE");
    EXPECT_EQ(Item(4).iGroupId, SignalKind::Square);
    EXPECT_EQ(Item(5).iImageIndex, SignalKind::Sweep);
    // A free key's caption is its number and a space, with no name and no details.
    EXPECT_EQ(Item(7).stCaption, "7 ");
    EXPECT_EQ(Item(7).iGroupId, SignalKind::Free);
    EXPECT_TRUE(Item(7).SubItems.empty());
    EXPECT_EQ(List().ViewStyle(), TStyle::vsList);
}

// Storing into a free key takes the proposed name with no question. It shows one information box,
// pops the save button up, rebuilds the row and writes the whole table to the file.
TEST_F(PresetListTest, StoringIntoAFreeKeyNamesItWithoutAQuestion) {
    PlaySine1000AtMinus3();
    // Clicking puts the save button down, so the next double-click stores instead of applying.
    C().sbSaveMemoryKeys.UserClick();
    DoubleClick(7);
    EXPECT_EQ(Key(7).stTextSpeichertaste, "1000Hz/-3dB");
    EXPECT_EQ(Key(7).ArrOutput[0].bSignalKind, SignalKind::Sine);
    EXPECT_EQ(F.Dialogs.MessageTexts(), std::vector<std::string>{"Signal saved"});
    EXPECT_EQ(F.Dialogs.Records().back().Message.Kind, TDialogKind::Information);
    EXPECT_FALSE(C().sbSaveMemoryKeys.Down());
    EXPECT_EQ(Item(7).stCaption, "7 1000Hz/-3dB");
    EXPECT_EQ(Details(7), "0.0dB: Out 1:1000Hz/-3dB 2:1000Hz/-6dB ");
    // Written at once, the whole table.
    EXPECT_TRUE(*FileTable(PresetPath()) == Table());
}

// Key 1 already has the factory name "1k & 2k", so storing asks with Yes and No. Yes takes the
// proposed name and No keeps the old one. The signal, marked by 440 Hz on output 2, is stored and
// written in both cases.
TEST_F(PresetListTest, StoringOverANamedKeyAsksWhetherToTakeTheProposedName) {
    struct TCase {
        TDialogButton answer;
        const char* name;
    };
    for (const TCase c : {TCase{TDialogButton::Yes, "1000Hz/-3dB"}, TCase{TDialogButton::No, "1k & 2k"}}) {
        SCOPED_TRACE(c.name);
        // The table is reset on each pass so key 1 has its factory name again after the Yes case
        // renamed it.
        WriteFactoryPresets(Table());
        PlaySine1000AtMinus3();
        Core().SetSineFrequency(1, 0, 440.0f);
        C().sbSaveMemoryKeys.SetDown(true);
        // The record count is taken before the double-click, so the two new records (the question,
        // then "Signal saved") can be found by index.
        const size_t boxes = F.Dialogs.Records().size();
        // The answer is queued before the double-click raises the question.
        F.Dialogs.AnswerButton(c.answer);
        DoubleClick(1);
        ASSERT_EQ(F.Dialogs.Records().size(), boxes + 2);
        const TMessageBox& question = F.Dialogs.Records()[boxes].Message;
        EXPECT_EQ(question.stText, "Overwrite preset name with <1000Hz/-3dB> ?");
        EXPECT_EQ(question.Kind, TDialogKind::Confirmation);
        EXPECT_EQ(question.Buttons, (std::vector<TDialogButton>{TDialogButton::Yes, TDialogButton::No}));
        EXPECT_EQ(Key(1).stTextSpeichertaste, c.name);
        // The signal is stored either way.
        EXPECT_EQ(Key(1).ArrOutput[1].ArrSlot[0].dFrequency, 440.0);
        EXPECT_EQ(FileTable(PresetPath())->ArrSpeichertasten[0].stTextSpeichertaste, c.name);
    }
}

TEST_F(PresetListTest, ProposedNamesOfEachPage) {
    Core().SetSquareFrequency(0, 123.4);
    Core().SetSquareGain(0, 0.5);
    Core().SweepGen->SetStartFrequenz(20);
    Core().SweepGen->SetStopFrequenz(20000);
    Core().SweepGen->SetAmplitude(0.7079457640647888);
    Core().SetPinkAmplitude(0.25);
    Core().FWhiteNoiseGain = 0.1;
    struct TCase {
        TTabSheetModel* page;
        const char* name;
    };
    for (const TCase c : {TCase{&C().tsREct1, "123Hz/-6dB"}, TCase{&C().tsSweep1, "20-20000/-3dB"},
                          TCase{&C().tsPink1, "Pink -12dB"}, TCase{&C().tsWhite1, "White -20dB"}}) {
        C().RzPageControl1.SetActivePage(*c.page);
        EXPECT_EQ(ProposedPresetName(*W), c.name);
    }
}

// When the key already has the proposed name, there is no question, only the saved notice.
TEST_F(PresetListTest, StoringTheSameNameAsksNothing) {
    PlaySine1000AtMinus3();
    Key(9).stTextSpeichertaste = "1000Hz/-3dB";
    C().sbSaveMemoryKeys.SetDown(true);
    DoubleClick(9);
    EXPECT_EQ(F.Dialogs.MessageTexts(), std::vector<std::string>{"Signal saved"});
}

// Clearing key 3 empties the name and marks only output 1 as free. Its slot values and output 2's
// kind stay in the file, so the cleared key still holds the old frequencies.
TEST_F(PresetListTest, DeletingAKeyMovesItToTheFreeGroupAndKeepsItsSignalInTheFile) {
    C().sbClearMemoryKeys.UserClick();
    DoubleClick(3);
    EXPECT_EQ(Item(3).stCaption, "3 ");
    EXPECT_EQ(Item(3).iGroupId, SignalKind::Free);
    // Image 0 matches the free group's title image.
    EXPECT_EQ(Item(3).iImageIndex, 0);
    EXPECT_TRUE(Item(3).SubItems.empty());
    EXPECT_FALSE(C().sbClearMemoryKeys.Down());
    EXPECT_EQ(F.Dialogs.MessageTexts(), std::vector<std::string>{"Preset deleted."});
    const auto file = FileTable(PresetPath());
    const TSpeichertaste& stored = file->ArrSpeichertasten[2];
    EXPECT_EQ(stored.stTextSpeichertaste, "");
    EXPECT_EQ(stored.ArrOutput[0].bSignalKind, SignalKind::Free);
    EXPECT_EQ(stored.ArrOutput[0].ArrSlot[1].dFrequency, 12540.0);
    EXPECT_EQ(stored.ArrOutput[1].bSignalKind, SignalKind::Sine);
}

// With both buttons down, storing wins and pops only the save button up. The clear button stays
// down, so the next double-click clears.
TEST_F(PresetListTest, WithSaveAndClearDownADoubleClickStoresAndClearStaysDown) {
    PlaySine1000AtMinus3();
    C().sbSaveMemoryKeys.SetDown(true);
    C().sbClearMemoryKeys.SetDown(true);
    DoubleClick(8);
    EXPECT_EQ(Key(8).stTextSpeichertaste, "1000Hz/-3dB");
    EXPECT_FALSE(C().sbSaveMemoryKeys.Down());
    EXPECT_TRUE(C().sbClearMemoryKeys.Down());
    DoubleClick(8);
    EXPECT_EQ(Key(8).ArrOutput[0].bSignalKind, SignalKind::Free);
    EXPECT_FALSE(C().sbClearMemoryKeys.Down());
}

// Row index 1 is key 2. The whole edited text, including the "2 " that the caption showed, becomes
// the name, so after the timer rebuild the caption reads "2 2 SMPTE wide".
TEST_F(PresetListTest, RenameStoresTheWholeTextAndTheTimerRefreshesTheList) {
    List().UserEdited(1, "2 SMPTE wide");
    EXPECT_EQ(Key(2).stTextSpeichertaste, "2 SMPTE wide");
    EXPECT_EQ(FileTable(PresetPath())->ArrSpeichertasten[1].stTextSpeichertaste, "2 SMPTE wide");
    // Not rebuilt inside the edit: the caption is what was typed, until the timer runs.
    EXPECT_EQ(Item(2).stCaption, "2 SMPTE wide");
    // The edit arms the refresh timer at 255, and one tick rebuilds the list and disables the
    // timer again.
    EXPECT_TRUE(C().TimerGUIHelper.Enabled());
    EXPECT_EQ(C().TimerGUIHelper.Interval(), 255);
    C().TimerGUIHelper.Tick();
    EXPECT_FALSE(C().TimerGUIHelper.Enabled());
    EXPECT_EQ(Item(2).stCaption, "2 2 SMPTE wide");
    EXPECT_EQ(Details(2), "-6.0dB: Out 1:60Hz/-3dB 7000Hz/-15dB 2:60Hz/-3dB 7000Hz/-15dB ");
}

// Names are stored whole, but captions are cut to 50 characters. With two-byte umlauts, 50
// characters are 100 bytes, so the cut counts characters, not bytes. Rows 9 and 10 are keys 10 and
// 11.
TEST_F(PresetListTest, LongNamesAreStoredWholeAndShownCutToFiftyCharacters) {
    const std::string sixty(60, 'x');
    std::string umlauts;
    for (int i = 0; i < 60; ++i) umlauts += "\xC3\xA4";  // ä, two bytes each
    List().UserEdited(9, sixty);
    List().UserEdited(10, umlauts);
    C().TimerGUIHelper.Tick();
    EXPECT_EQ(Key(10).stTextSpeichertaste, sixty);
    EXPECT_EQ(Item(10).stCaption, "10 " + std::string(50, 'x'));
    EXPECT_EQ(Key(11).stTextSpeichertaste, umlauts);
    EXPECT_EQ(Item(11).stCaption, "11 " + umlauts.substr(0, 100));
}

TEST_F(PresetListTest, DoubleClickWithoutSelectionAsksForOneAndChangesNothing) {
    // Index -1 means no row is selected.
    List().SetItemIndex(-1);
    C().sbSaveMemoryKeys.SetDown(true);
    RunUserEvent([this] { List().UserDblClick(); });
    EXPECT_EQ(F.Dialogs.MessageTexts(), std::vector<std::string>{"Click on a preset name."});
    EXPECT_TRUE(C().sbSaveMemoryKeys.Down());
    // The file is unchanged, and the save button stays down for the next try.
    EXPECT_TRUE(*FileTable(PresetPath()) == Table());
}

TEST_F(PresetListTest, PlainDoubleClickAppliesTheKey) {
    // With neither button down, a double-click applies key 2: output 2's second sine moves to 7000
    // Hz, each output gets two sines, and the volume bar moves.
    DoubleClick(2);
    EXPECT_EQ(Core().FSineOsc[1][1].Frequency(), 7000.0f);
    EXPECT_EQ(Core().SineCount(), 2);
    EXPECT_EQ(C().TbVolumeL.Position(), 60);
}

// UserSelectItem takes the 0-based row, so row 3 is "PreSet 4". Panel index 2 shows the kind, a
// slash, then the details. Selecting a free key leaves the previous text in place.
TEST_F(PresetListTest, SelectingAKeyDescribesItInTheThirdStatusPanel) {
    List().UserSelectItem(3);
    EXPECT_EQ(C().StatusBar1.PanelText(2), "PreSet 4 : Square/-6.0dB: Out 1:1000Hz/-3dB, 50% 2:1000Hz/-3dB, 50% ");
    List().UserSelectItem(4);
    EXPECT_EQ(C().StatusBar1.PanelText(2), "PreSet 5 : Sweep/-6.0dB / 20Hz -20000Hz/-3dB 5s");
    List().UserSelectItem(20);  // a free key leaves the panel
    EXPECT_EQ(C().StatusBar1.PanelText(2), "PreSet 5 : Sweep/-6.0dB / 20Hz -20000Hz/-3dB 5s");
}

TEST_F(PresetListTest, PresetViewSwitchesStyleKeepsGroupsAndIsRemembered) {
    struct TCase {
        int32_t item;
        TStyle style;
    };
    // Radio items map 0 to icon, 1 to list and 2 to report. The chosen item is kept in
    // Settings.iPreSetFilter, and grouping, the six groups and the two columns survive every
    // switch.
    for (const TCase c : {TCase{2, TStyle::vsReport}, TCase{0, TStyle::vsIcon}, TCase{1, TStyle::vsList}}) {
        C().RadioGroup1.UserSelect(c.item);
        EXPECT_EQ(List().ViewStyle(), c.style);
        EXPECT_EQ(W->Settings.iPreSetFilter, c.item);
        EXPECT_TRUE(List().GroupView());
        EXPECT_EQ(List().Groups().size(), 6u);
        EXPECT_EQ(List().Columns().size(), 2u);
    }
}

// When a write fails, each change still lands in the table and the list, an error box replaces the
// success notice, and the button that was down stays down. The same holds for store, clear and
// rename.
TEST_F(PresetListTest, WriteErrorLeavesTheChangeInTheTableAndTheButtonDown) {
    // The preset path is a folder: every write of it fails.
    W->Settings.stPresetFile = F.PresetFolder();
    PlaySine1000AtMinus3();
    C().sbSaveMemoryKeys.SetDown(true);
    DoubleClick(7);
    EXPECT_EQ(Key(7).stTextSpeichertaste, "1000Hz/-3dB");
    EXPECT_EQ(Item(7).stCaption, "7 1000Hz/-3dB");
    EXPECT_TRUE(C().sbSaveMemoryKeys.Down());
    // The only box is the error: there is no "Signal saved".
    ASSERT_EQ(F.Dialogs.Records().size(), 1u);
    EXPECT_EQ(F.Dialogs.Records()[0].Message.Kind, TDialogKind::Error);

    C().sbSaveMemoryKeys.SetDown(false);
    C().sbClearMemoryKeys.SetDown(true);
    DoubleClick(1);
    EXPECT_EQ(Key(1).ArrOutput[0].bSignalKind, SignalKind::Free);
    EXPECT_TRUE(C().sbClearMemoryKeys.Down());

    // Row 2 is key 3. With no timer tick, the caption stays exactly as typed, without a number in
    // front.
    RunUserEvent([this] { List().UserEdited(2, "renamed"); });
    EXPECT_EQ(Key(3).stTextSpeichertaste, "renamed");
    EXPECT_EQ(Item(3).stCaption, "renamed");
    const auto texts = F.Dialogs.MessageTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Signal saved"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Preset deleted."), 0);
    // Three boxes in all, one for each of the three failed writes.
    EXPECT_EQ(F.Dialogs.Records().size(), 3u);
}

// Four outputs at 48000 Hz with two sines each, so copy and paste have a second sine slot to carry
// over.
class OutCopyPasteTest : public PresetListTest {
protected:
    void SetUp() override {
        PresetListTest::SetUp();
        BuildEngine(4, 48000);
        Core().SetSineCount(2);
        // The count is set and then announced, the same set-then-notify order that BuildEngine
        // uses for outputs.
        Core().SineCountChanged();
    }
};

// Pasting onto output 3 copies sine 2's frequency, amplitude and current phase from output 1. The
// target gets its own oscillators: retuning it leaves the source alone, and output 2 keeps 1000
// Hz.
TEST_F(OutCopyPasteTest, SinePasteGivesTheTargetIndependentCopiesWithTheirPhase) {
    C().RzPageControl1.SetActivePage(C().tsSine1);
    Core().SetSineFrequency(0, 1, 1234.0f);
    Core().SetSineAmplitude(0, 1, 0.25);
    // Four channel buffers of 64 samples each receive one block of engine output.
    std::vector<std::vector<float>> samples(4, std::vector<float>(64));
    std::vector<float*> channels;
    for (auto& channel : samples) channels.push_back(channel.data());
    const TArrayOfSingleFixedArray in, out(channels.data(), 4, 64);
    Core().BufferSwitchSine32(nullptr, in, out);  // phases move away from 0
    // The channel box chooses the source for copy and, reset afterwards, the target for paste.
    C().CbChannelSine.SetItemIndex(0);
    C().Signal_copy.UserClick();
    C().CbChannelSine.SetItemIndex(2);
    C().Paste1.UserClick();
    const auto& source = Core().FSineOsc[0];
    const auto& target = Core().FSineOsc[2];
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target[1].Frequency(), 1234.0f);
    EXPECT_EQ(target[1].Amplitude(), 0.25);
    EXPECT_EQ(target[1].Position().Re, source[1].Position().Re);
    EXPECT_EQ(target[1].Position().Im, source[1].Position().Im);
    Core().SetSineFrequency(2, 1, 99.0f);
    EXPECT_EQ(source[1].Frequency(), 1234.0f);
    EXPECT_EQ(Core().FSineOsc[1][1].Frequency(), 1000.0f);
}

// The square source is output 2 and the target is output 4. Gain is checked against the source,
// since it was never set here.
TEST_F(OutCopyPasteTest, SquarePasteCopiesFrequencyGainRatioAndPhase) {
    C().RzPageControl1.SetActivePage(C().tsREct1);
    Core().SetSquareFrequency(1, 250);
    Core().SetSquareRatio(1, 0.2);
    C().cbchannelSquare.SetItemIndex(1);
    C().Signal_copy.UserClick();
    C().cbchannelSquare.SetItemIndex(3);
    C().Paste1.UserClick();
    EXPECT_EQ(Core().SquareOsc[3].Frequency(), 250.0);
    EXPECT_EQ(Core().SquareOsc[3].Ratio(), 0.2);
    EXPECT_EQ(Core().SquareOsc[3].Gain(), Core().SquareOsc[1].Gain());
}

// Paste does nothing and shows no message in three cases: when there has been no copy, when the
// remembered output no longer exists, and after a copy attempted on a page other than sine.
TEST_F(OutCopyPasteTest, PasteNeedsAValidRememberedOutput) {
    C().RzPageControl1.SetActivePage(C().tsSine1);
    Core().SetSineFrequency(3, 0, 3000.0f);
    // No copy yet: nothing happens.
    C().CbChannelSine.SetItemIndex(0);
    C().Paste1.UserClick();
    EXPECT_EQ(Core().FSineOsc[0][0].Frequency(), 1000.0f);
    // Output 4 remembered, then the engine shrinks to two outputs.
    C().CbChannelSine.SetItemIndex(3);
    C().Signal_copy.UserClick();
    // Rebuilt with two outputs, so remembered output index 3 is now out of range.
    BuildEngine(2, 48000);
    C().CbChannelSine.SetItemIndex(1);
    C().Paste1.UserClick();
    EXPECT_EQ(Core().FSineOsc.size(), 2u);
    EXPECT_EQ(Core().FSineOsc[1][0].Frequency(), 1000.0f);
    // Copy on another page does nothing and keeps the remembered output.
    C().RzPageControl1.SetActivePage(C().tsPink1);
    C().CbChannelSine.SetItemIndex(0);
    C().Signal_copy.UserClick();
    C().RzPageControl1.SetActivePage(C().tsSine1);
    C().CbChannelSine.SetItemIndex(1);
    C().Paste1.UserClick();
    EXPECT_EQ(Core().FSineOsc[1][0].Frequency(), 1000.0f);
    EXPECT_TRUE(F.Dialogs.MessageTexts().empty());
}

}  // namespace
}  // namespace quenthal::test
