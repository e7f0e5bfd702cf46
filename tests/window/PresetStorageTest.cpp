// The preset file in the window: "Preset Load...", "Preset Save as..." and the last setting.

#include "presets/LastSetting.h"
#include "tests/window/PresetTestFixture.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace quenthal::test {
namespace {

// Same start as the list fixture: the factory table is in memory and in preset.qth, and the list
// is shown.
class PresetStorageTest : public PresetWindowTest {
protected:
    void SetUp() override {
        PresetWindowTest::SetUp();
        WriteFactoryPresets(Table());
        SavePresetFile(PresetPath(), Table());
        W->ZeigeSpeichertasten();
    }
    // The last setting file sits in the preset folder next to preset.qth.
    std::string LastPath() const { return F.PresetFolder() + "/last.qth"; }
    std::string OtherFile(const std::string& name) const { return F.Temp.File(name); }
    // A preset file whose key 1 is named `name`.
    std::string WriteOtherPresetFile(const std::string& fileName, const std::string& name) {
        auto table = std::make_unique<tSpeichertasten>();
        (*table).ArrSpeichertasten[0] = NoiseKey(SignalKind::Pink, 0.5, 0.5);
        (*table).ArrSpeichertasten[0].stTextSpeichertaste = name;
        SavePresetFile(OtherFile(fileName), *table);
        return OtherFile(fileName);
    }
};

// Load opens a file dialog with extension qth and no file name. The chosen file becomes the preset
// file, its name goes to status panel 0, and the list is rebuilt from it.
TEST_F(PresetStorageTest, LoadReadsTheChosenFileAndMakesItThePresetFile) {
    const std::string other = WriteOtherPresetFile("mine.qth", "Pink for the hall");
    F.Dialogs.AnswerText(other);
    RunUserEvent([this] { C().Load1.UserClick(); });
    const TFileDialog& dialog = F.Dialogs.Records().at(0).File;
    EXPECT_EQ(dialog.stDefaultExt, "qth");
    EXPECT_EQ(dialog.stFilter, "*.*|*.*|Preset|*.qth");
    EXPECT_EQ(dialog.stFileName, "");
    EXPECT_EQ(W->Settings.stPresetFile, other);
    EXPECT_EQ(C().StatusBar1.PanelText(0), "mine.qth");
    EXPECT_EQ(Key(1).stTextSpeichertaste, "Pink for the hall");
    EXPECT_EQ(C().rzListViewSpeichertasten.Items()[0].stCaption, "1 Pink for the hall");
    EXPECT_EQ(C().rzListViewSpeichertasten.Items()[1].stCaption, "2 ");
}

// Each bad file leaves the path, the table bytes and the list untouched. A missing file shows
// nothing but the open dialog, and the others show one message each. The text is checked only
// where a message is given.
TEST_F(PresetStorageTest, RejectedOrMissingFilesKeepTheTableAndThePath) {
    const std::string good = PresetFileBytes(Table());
    struct TCase {
        const char* name;
        std::string bytes;  // empty: the file does not exist
        const char* message;
    };
    // The first case replaces the first three bytes, the second sets the fourth byte to 2, and the
    // third keeps half the file.
    const TCase cases[] = {
        {"magic.qth", "PV2" + good.substr(3), "PreSet unknown file format"},
        {"version.qth", good.substr(0, 3) + '\x02' + good.substr(4), "PreSet unsupported file version: 2"},
        {"short.qth", good.substr(0, good.size() / 2), nullptr},
        {"missing.qth", "", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) F.Temp.Write(c.name, c.bytes);
        const size_t boxes = F.Dialogs.Records().size();
        F.Dialogs.AnswerText(OtherFile(c.name));
        RunUserEvent([this] { C().Load1.UserClick(); });
        EXPECT_EQ(W->Settings.stPresetFile, PresetPath());
        EXPECT_EQ(PresetFileBytes(Table()), good);
        EXPECT_EQ(C().rzListViewSpeichertasten.Items()[1].stCaption, "2 SMPTE");
        // One record belongs to the open dialog itself, so it is subtracted.
        const size_t errors = F.Dialogs.Records().size() - boxes - 1;  // after the open dialog
        EXPECT_EQ(errors, c.bytes.empty() ? 0u : 1u);
        if (c.message) {
            EXPECT_EQ(F.Dialogs.Records().back().Message.stText, c.message);
        }
    }
    // A later change still goes to the preset file, not to a refused one.
    List().UserEdited(6, "after");
    EXPECT_EQ(FileTable(PresetPath())->ArrSpeichertasten[6].stTextSpeichertaste, "after");
    EXPECT_EQ(F.Temp.Read("magic.qth").substr(0, 3), "PV2");
}

TEST_F(PresetStorageTest, CancelledLoadChangesNothing) {
    // A null answer stands for cancelling the dialog.
    F.Dialogs.AnswerText(std::nullopt);
    RunUserEvent([this] { C().Load1.UserClick(); });
    EXPECT_EQ(W->Settings.stPresetFile, PresetPath());
    EXPECT_EQ(F.Dialogs.Records().size(), 1u);
}

// A NaN frequency and an infinite gain do not stop the file from loading or becoming the preset
// file. Applying either key, though, shows an error and leaves the engine values and the active
// page unchanged.
TEST_F(PresetStorageTest, FileWithValuesThatAreNotNumbersLoadsButItsKeysAreNotApplied) {
    auto table = std::make_unique<tSpeichertasten>();
    table->ArrSpeichertasten[0] = SineKey({{std::numeric_limits<double>::quiet_NaN()}});
    table->ArrSpeichertasten[1] = NoiseKey(SignalKind::White, std::numeric_limits<double>::infinity(), 0.5);
    SavePresetFile(OtherFile("nan.qth"), *table);
    F.Dialogs.AnswerText(OtherFile("nan.qth"));
    RunUserEvent([this] { C().Load1.UserClick(); });
    ASSERT_EQ(W->Settings.stPresetFile, OtherFile("nan.qth"));
    for (const int number : {1, 2}) {
        List().SetItemIndex(number - 1);
        RunUserEvent([this] { List().UserDblClick(); });
        EXPECT_EQ(F.Dialogs.Records().back().Message.Kind, TDialogKind::Error);
    }
    EXPECT_EQ(Core().FSineOsc[0][0].Frequency(), 1000.0f);
    EXPECT_EQ(Core().FWhiteNoiseGain.load(), 1.0);
    EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsSine1);
}

// Save as proposes the current path, writes a byte-for-byte copy, and keeps the old path. Later
// edits go to the old file only, and no message follows the dialog.
TEST_F(PresetStorageTest, SaveAsCopiesThePresetFileAndKeepsItsPath) {
    const std::string copy = OtherFile("copy.qth");
    F.Dialogs.AnswerText(copy);
    RunUserEvent([this] { C().Saveas1.UserClick(); });
    const TFileDialog& dialog = F.Dialogs.Records().at(0).File;
    EXPECT_EQ(dialog.stFileName, PresetPath());
    EXPECT_EQ(dialog.stDefaultExt, "qth");
    EXPECT_EQ(dialog.stFilter, "*.*|*.*|Preset|*.qth");
    EXPECT_EQ(F.Temp.Read("copy.qth"), PresetFileBytes(Table()));
    EXPECT_EQ(W->Settings.stPresetFile, PresetPath());
    // The next change goes to the old file, not to the copy.
    List().UserEdited(0, "changed");
    EXPECT_EQ(FileTable(PresetPath())->ArrSpeichertasten[0].stTextSpeichertaste, "changed");
    EXPECT_EQ(FileTable(copy)->ArrSpeichertasten[0].stTextSpeichertaste, "1k & 2k");
    EXPECT_EQ(F.Dialogs.Records().size(), 1u);
}

TEST_F(PresetStorageTest, LastSettingIsStoredUnlessBlocked) {
    // While blocked, storing writes no file at all.
    W->LastSettingBlocked = true;
    W->StoreLastGeneratorSetting();
    EXPECT_FALSE(std::filesystem::exists(LastPath()));

    W->LastSettingBlocked = false;
    W->StoreLastGeneratorSetting();
    const auto last = FileTable(LastPath());
    const char* names[] = {"Sine", "Square", "Sweep", "Pink", "White"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(last->ArrSpeichertasten[static_cast<size_t>(i)].stTextSpeichertaste, names[i]);
        // Kinds 1 to 5 run from Sine to White, the same numbers as the list's group ids. Key 6
        // onward stays free.
        EXPECT_EQ(last->ArrSpeichertasten[static_cast<size_t>(i)].ArrOutput[0].bSignalKind, i + 1);
    }
    EXPECT_EQ(last->ArrSpeichertasten[5].ArrOutput[0].bSignalKind, SignalKind::Free);
}

// The last setting survives a restart: what one window stores at shutdown, the next one restores at
// its first activation.
TEST_F(PresetStorageTest, LastSettingSurvivesARestart) {
    // Sine count, sine 2 of output 2, square, sweep, pink and white (through its caption) are all
    // set away from their defaults before storing.
    W->LastSettingBlocked = false;
    Core().SetSineCount(2);
    Core().SineCountChanged();
    C().SeSineCount.SetValue(2);
    Core().SetSineFrequency(1, 1, 555.0f);
    Core().SetSquareFrequency(0, 123.0);
    Core().SweepGen->SetStartFrequenz(30);
    Core().SweepGen->SetStopFrequenz(3000);
    Core().SetPinkAmplitude(0.125);
    // White gain is entered as the caption "-20", which is restored as 10^(-20/20) = 0.1.
    C().SeWhiteNoiseGain2.SetCaption("-20");
    W->StoreLastGeneratorSetting();
    // The first window is destroyed before a new one is built in the same fixture and preset
    // folder.
    F.Destroy();

    BuildWindow();
    W->LastSettingBlocked = false;
    W->ReStoreLastGeneratorSetting();
    EXPECT_EQ(Core().SineCount(), 2);
    EXPECT_EQ(Core().FSineOsc[1][1].Frequency(), 555.0f);
    EXPECT_EQ(Core().SquareOsc[0].Frequency(), 123.0);
    EXPECT_EQ(Core().SweepGen->StartFrequenz(), 30);
    EXPECT_EQ(Core().SweepGen->StopFrequenz(), 3000);
    EXPECT_EQ(Core().FPinkNoise[0]->Amplitude(), 0.125);
    EXPECT_EQ(Core().FWhiteNoiseGain.load(), std::pow(10.0, -20.0 / 20.0));
    // Applied in order: the white page is the one left visible.
    EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsWhite1);
    EXPECT_TRUE(F.Dialogs.MessageTexts().empty());
}

// Restoring is skipped while blocked and when there are zero outputs (the page stays on sine).
// With no file, it is skipped silently.
TEST_F(PresetStorageTest, LastSettingIsNotRestoredWhileBlockedOrWithoutOutputs) {
    W->LastSettingBlocked = false;
    Core().SetSquareFrequency(0, 123.0);
    W->StoreLastGeneratorSetting();
    Core().SetSquareFrequency(0, 1000.0);

    W->LastSettingBlocked = true;  // the device choice failed
    W->ReStoreLastGeneratorSetting();
    EXPECT_EQ(Core().SquareOsc[0].Frequency(), 1000.0);

    W->LastSettingBlocked = false;
    Core().SetChannelCount(0);
    Core().ChannelCountChanged();
    W->ReStoreLastGeneratorSetting();
    EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsSine1);

    std::filesystem::remove(LastPath());
    BuildEngine(2, 44100);
    W->ReStoreLastGeneratorSetting();  // no file: nothing, no message
    EXPECT_EQ(Core().SquareOsc[0].Frequency(), 1000.0);
    EXPECT_TRUE(F.Dialogs.Records().empty());
}

TEST_F(PresetStorageTest, DamagedLastSettingFileIsReportedAndChangesNothing) {
    W->LastSettingBlocked = false;
    // A file holding only the first three bytes counts as damaged: one error box, and nothing is
    // applied.
    F.Temp.Write("Documents/Quenthal/last.qth", "PV1");
    RunUserEvent([this] { W->ReStoreLastGeneratorSetting(); });
    ASSERT_EQ(F.Dialogs.Records().size(), 1u);
    EXPECT_EQ(F.Dialogs.Records()[0].Message.Kind, TDialogKind::Error);
    EXPECT_EQ(Core().FSineOsc[0][0].Frequency(), 1000.0f);
    EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsSine1);
}

}  // namespace
}  // namespace quenthal::test
