// Qth.ini through the window: damaged values open a usable window and are written back sane.
#include "app/WindowExtras.h"
#include "platform/ShellOpen.h"
#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenthal::test {
namespace {

struct TBadIniCase {
    const char* Name;
    std::string Ini;
    std::function<void(TWindowFixture&)> CheckWindow;
    std::vector<std::string> WrittenLines;
};

void ExpectUsableBounds(TWindowFixture& f) {
    const TFormModel& form = f.Controls().Form;
    EXPECT_GE(form.Width(), 700);
    EXPECT_GE(form.Height(), 410);
    EXPECT_LE(form.Width(), 16384);
    EXPECT_LE(form.Height(), 16384);
    EXPECT_LE(std::abs(form.Left()), 16384);
    EXPECT_LE(std::abs(form.Top()), 16384);
}

TEST(WindowSettingsTest, NonsenseInQthIniOpensAUsableWindowAndIsWrittenBackSane) {
    const std::vector<TBadIniCase> cases = {
        {"negative size", "[System]\nFLeft=-99999999\nFTop=20\nFWidth=-500\nFHeight=-1\n",
         [](TWindowFixture& f) {
             EXPECT_EQ(f.Controls().Form.Left(), 379);
             EXPECT_EQ(f.Controls().Form.Top(), 20);
             EXPECT_EQ(f.Controls().Form.Width(), 710);
             EXPECT_EQ(f.Controls().Form.Height(), 410);
         },
         {"FLeft=379", "FTop=20", "FWidth=710", "FHeight=410"}},
        {"huge size", "[System]\nFWidth=2000000000\nFHeight=99999\nFTop=2147483647\n",
         [](TWindowFixture& f) {
             EXPECT_EQ(f.Controls().Form.Width(), 710);
             EXPECT_EQ(f.Controls().Form.Top(), 376);
         },
         {"FWidth=710", "FHeight=410", "FTop=376"}},
        {"style 200", "[System]\nStyle=200\n",
         [](TWindowFixture& f) {
             EXPECT_EQ(f.Controls().Form.StyleName(), "");  // no style applied
             EXPECT_EQ(f.Window().Settings.bStyle, 200);    // the Style menu starts again at Silver
         },
         {"Style=200"}},
        {"page 9", "[System]\nSignalPage=9\n",
         [](TWindowFixture& f) {
             EXPECT_EQ(f.Controls().RzPageControl1.ActivePage(), &f.Controls().tsSine1);
             EXPECT_EQ(f.Controls().StatusBar1.PanelText(1), "Sine");
         },
         {"SignalPage=4"}},
        {"unit -3", "[System]\nUnit=-3\n", [](TWindowFixture& f) { EXPECT_EQ(f.Window().Settings.iUnit, 0); },
         {"Unit=0"}},
        {"unit 7", "[System]\nUnit=7\n", [](TWindowFixture& f) { EXPECT_EQ(f.Window().Settings.iUnit, 7); },
         {"Unit=7"}},
        {"preset view 7", "[System]\nPreSetFilter=7\n",
         [](TWindowFixture& f) { EXPECT_EQ(f.Controls().RadioGroup1.ItemIndex(), 1); }, {"PreSetFilter=1"}},
        {"SR abc", "[Audio]\nSR=abc\n",
         [](TWindowFixture& f) {
             EXPECT_EQ(f.Dialogs.MessageTexts(), std::vector<std::string>{"Check sample rate"});
             EXPECT_EQ(f.Window().Core().Samplerate(), 44100);
             EXPECT_TRUE(f.Controls().sbStart.Enabled());
         },
         {"SR=44100"}},
        {"driver name with line breaks", "[Audio]\nDriver Name=Ca\rrd\x01\nSR=48000\n",
         [](TWindowFixture& f) {
             EXPECT_EQ(f.Controls().DriverCombo.Text(), "Card");
             EXPECT_FALSE(f.Window().LastSettingBlocked);
         },
         {"Driver Name=Card"}},
        {"master 5000", "[System]\nMasterG=5000\n",
         [](TWindowFixture& f) { EXPECT_EQ(f.Controls().TbVolumeL.Position(), 900); }, {"MasterG=900"}},
        {"NaN calibration", "[Cal]\nGain=nan\nmV=1e400\n",
         [](TWindowFixture& f) {
             EXPECT_EQ(f.Window().Settings.fCalGain, 0.0f);
             EXPECT_EQ(f.Window().Settings.fCalmV, 0.0f);
         },
         {"Gain=0", "mV=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TWindowFixture f;
        f.AddDriver("Card");
        f.WriteIni(c.Ini + "\n[System]\nSW=0\n");
        f.Create();
        f.Activate();
        EXPECT_TRUE(f.Window().FirstActivationDone);
        ExpectUsableBounds(f);
        c.CheckWindow(f);
        f.Destroy();
        const std::string written = f.IniText();
        for (const auto& line : c.WrittenLines) EXPECT_NE(written.find(line + "\n"), std::string::npos) << written;
    }
}

TEST(WindowSettingsTest, AnUnwritableSettingsFileIsReportedAndShutdownGoesOn) {
    TWindowFixture f;
    f.AddDriver("Card");
    f.Open();
    // A folder where the file should be: every write is refused.
    std::filesystem::remove(f.IniPath());
    std::filesystem::create_directories(f.IniPath());
    f.Window().Controls().sbStart.UserClick();
    f.Window().FormClose();
    f.Window().FormDestroy();
    const auto texts = f.Dialogs.MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Unable to write to", 0), 0u) << texts[0];
    EXPECT_TRUE(f.Window().Core().FSineOsc.empty());  // the release still ran
}

TEST(WindowExtrasTest, TheStyleMenuCyclesAndSavesTheIndex) {
    TWindowFixture f;
    f.AddDriver("Card");
    f.WriteIni("[System]\nSW=0\nStyle=1\n");
    f.Create();
    f.Activate();
    EXPECT_EQ(f.Controls().Form.StyleName(), "Stellar");
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        f.Controls().Style1.UserClick();
        shown.push_back(f.Controls().Form.StyleName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Sterling", "Jet", "Silver", "Stellar"}));
    EXPECT_NE(f.IniText().find("Style=1\n"), std::string::npos);
}

TEST(WindowExtrasTest, AStoredStyleBeyondTheFourAppliesNoneAndTheMenuStartsAtSilver) {
    TWindowFixture f;
    f.AddDriver("Card");
    f.WriteIni("[System]\nSW=0\nStyle=7\n");
    f.Create();
    f.Controls().Form.SetStyleName("Sterling");  // as the program entry applies it
    f.Activate();
    EXPECT_EQ(f.Controls().Form.StyleName(), "Sterling");
    f.Controls().Style1.UserClick();
    EXPECT_EQ(f.Controls().Form.StyleName(), "Silver");
    EXPECT_NE(f.IniText().find("Style=0\n"), std::string::npos);
}

TEST(WindowExtrasTest, InfoShowsTheVersionAndTheMaker) {
    TWindowFixture f;
    f.AddDriver("Card");
    f.Open();
    f.Controls().Info1.UserClick();
    ASSERT_EQ(f.Dialogs.Records().size(), 1u);
    const auto& box = f.Dialogs.Records()[0].Message;
    EXPECT_EQ(box.Kind, TDialogKind::Information);
    EXPECT_EQ(box.stText.rfind("Quenthal Vers: ", 0), 0u);
    EXPECT_NE(box.stText.find("\r\nBrenholt Engineering Germany"), std::string::npos);
}

struct TRecordingShell : IShell {
    std::vector<std::string> Opened;
    bool Open(const std::string& target) override {
        Opened.push_back(target);
        return true;
    }
};

TEST(WindowExtrasTest, HelpOpensTheInstalledManualOrElseTheReadme) {
    TTempFolder prefix("quenthal-prefix");
    const std::string program = prefix.File("bin/quenthal");
    const std::string docs = prefix.File("share/doc/quenthal");
    std::filesystem::create_directories(docs);
    EXPECT_EQ(TWindowExtras::ManualPath(program, false), docs + "/README.md");
    prefix.Write("share/doc/quenthal/manual-en.html", "en");
    EXPECT_EQ(TWindowExtras::ManualPath(program, false), docs + "/manual-en.html");
    EXPECT_EQ(TWindowExtras::ManualPath(program, true), docs + "/manual-en.html");
    prefix.Write("share/doc/quenthal/manual-de.html", "de");
    EXPECT_EQ(TWindowExtras::ManualPath(program, true), docs + "/manual-de.html");

    TWindowFixture f;
    f.AddDriver("Card");
    f.Open();
    TRecordingShell shell;
    SetShell(&shell);
    f.Controls().Help1.UserClick();
    SetShell(nullptr);
    ASSERT_EQ(shell.Opened.size(), 1u);
    EXPECT_EQ(shell.Opened[0], TWindowExtras::ManualPath(f.Window().Environment().stProgramFile, IsGermanUI()));
    EXPECT_TRUE(f.Dialogs.Records().empty());
}

}  // namespace
}  // namespace quenthal::test
