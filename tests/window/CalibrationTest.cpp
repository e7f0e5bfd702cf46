// Calibration against a measured voltage, the level units and the level line of the status bar.
#include "engine/DspGain.h"
#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenthal::test {
namespace {

// Master slider at 60 (-6 dB), every first sine at -3 dB shown in the sine gain display.
struct TCalibrated {
    // Each TCalibrated builds its own fixture, so every test and every loop pass starts from a
    // fresh window.
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(2);
    TGeneratorControls& c = f.Controls();
    explicit TCalibrated(const char* millivolts = "500") {
        c.TbVolumeL.SetPosition(60);
        for (int32_t o = 0; o < 2; ++o) w.Core().SetSineAmplitude(o, 0, DbToGainSingle(-3));
        // The channel change reloads the sine gain display from the engine, and the check below
        // proves it shows -3 before calibrating.
        w.CbSineChannelChange();
        EXPECT_EQ(c.EdSineGain.Caption(), "-3");
        // The answer is queued before the click because the calibration prompt reads it at once.
        // The measured 500 mV then belongs to -6 dB master times -3 dB sine.
        f.Dialogs.AnswerText(millivolts);
        c.CalibrateOut1.UserClick();
    }
    // Panel 2 of the status bar holds the level line that every test compares.
    const std::string& LevelLine() const { return c.StatusBar1.PanelText(2); }
};

TEST(CalibrationTest, CalibratedOutputsShowTheMeasuredVoltageInEachUnit) {
    TCalibrated t;
    ASSERT_EQ(t.f.Dialogs.Records().size(), 1u);
    EXPECT_EQ(t.f.Dialogs.Records()[0].Input.stCaption, "Measure 50Hz sine AC voltage at OUT1");
    EXPECT_EQ(t.f.Dialogs.Records()[0].Input.stPrompt, "Input mV");
    EXPECT_EQ(t.w.Settings.fCalmV, 500.0f);
    // The stored gain is master gain times sine gain at calibration time. The levels below fit the
    // measured mV scaled by the current gain over this one.
    EXPECT_EQ(t.w.Settings.fCalGain, static_cast<float>(DbToGain(-6) * DbToGain(-3)));
    EXPECT_EQ(t.LevelLine(), "Vrms Out 1:500mV 2:500mV ");
    // Each click steps the unit from mV to dBV to dBu and back. 500 mV is 20·log10(0.5) = -6.0 dBV
    // and 20·log10(0.5/0.775) = -3.8 dBu.
    t.c.ACUnit1.UserClick();
    EXPECT_EQ(t.LevelLine(), "Vrms Out 1:-6.0dBV 2:-6.0dBV ");
    t.c.ACUnit1.UserClick();
    EXPECT_EQ(t.LevelLine(), "Vrms Out 1:-3.8dBu 2:-3.8dBu ");
    t.c.ACUnit1.UserClick();
    EXPECT_EQ(t.w.Settings.iUnit, 0);
    EXPECT_EQ(t.LevelLine(), "Vrms Out 1:500mV 2:500mV ");
}

TEST(CalibrationTest, LevelFactorsOfTheSignalKinds) {
    TCalibrated t;
    auto& core = t.w.Core();
    // Two sines of equal amplitude add as root of the sum of squares.
    t.c.SeSineCount.UserSetValue(2);
    // With a second sine at the same -3 dB on output 1, the RMS is sqrt(500² + 500²) ≈ 707 mV.
    // Output 2 keeps a single sine.
    core.SetSineAmplitude(0, 1, DbToGainSingle(-3));
    t.w.ShowAllOutsmV(t.w.Settings.iUnit);
    EXPECT_EQ(t.LevelLine(), "Vrms Out 1:707mV 2:500mV ");
    // A silent first sine shows "-", whatever the other sines play.
    core.SetSineAmplitude(0, 0, 0.0);
    t.w.ShowAllOutsmV(t.w.Settings.iUnit);
    EXPECT_EQ(t.LevelLine(), "Vrms Out 1:- 2:500mV ");

    // A square at the sine's -3 dB has the same peak, but its RMS is √2 higher: 500 × 1.414 ≈ 707
    // mV on both outputs.
    for (int32_t o = 0; o < 2; ++o) core.SetSquareGain(o, DbToGainSingle(-3));
    core.FWhiteNoiseGain = DbToGain(-3);
    core.SetPinkAmplitude(DbToGain(-3));
    core.SweepGen->SetAmplitude(DbToGainSingle(-3));
    // Pointers to members let one loop switch pages. Noise and sweep show a single level without
    // output numbers. The sweep at -3 dB matches the calibrated sine's 500 mV.
    const std::pair<TTabSheetModel TGeneratorControls::*, std::string> pages[] = {
        {&TGeneratorControls::tsREct1, "Vrms Out 1:707mV 2:707mV "},
        {&TGeneratorControls::tsWhite1, "Vrms Out :400mV"},
        {&TGeneratorControls::tsPink1, "Vrms Out :175mV"},
        {&TGeneratorControls::tsSweep1, "Vrms Out :500mV"},
    };
    for (const auto& [page, line] : pages) {
        t.c.RzPageControl1.SetActivePage(t.c.*page);
        t.w.ShowAllOutsmV(t.w.Settings.iUnit);
        EXPECT_EQ(t.LevelLine(), line) << (t.c.*page).Name();
    }
}

TEST(CalibrationTest, GainChangesRefreshTheLevelLine) {
    TCalibrated t;
    // Position 60 was -6 dB, so 260 is -26 dB and 500 mV falls tenfold to 50 mV. No explicit
    // refresh runs, so the slider's change event redraws the line.
    t.c.TbVolumeL.SetPosition(260);  // 20 dB lower
    EXPECT_EQ(t.LevelLine(), "Vrms Out 1:50mV 2:50mV ");
    t.c.EdSineGain.UserClick();
    // Only output 1 drops another tenfold, from 50 to 5 mV, so the typed 23 acts as -23 dB on that
    // output's first sine.
    t.f.TypeAndEnter("23");
    EXPECT_EQ(t.LevelLine(), "Vrms Out 1:5mV 2:50mV ");
}

TEST(CalibrationTest, FailedEntriesLeaveTheOutputsNotCalibrated) {
    struct TCase {
        const char* name;
        std::optional<std::string> answer;
        bool message315;
    };
    // message315 marks the answers that end in the numeric-input warning. 0.5 is accepted without
    // a warning, yet the line still reads not calibrated.
    const TCase cases[] = {
        {"0.5 mV", std::string("0.5"), false},
        {"cancelled", std::nullopt, true},
        {"empty", std::string(""), true},
        {"no number", std::string("abc"), true},
        {"beyond single precision", std::string("1e300"), true},
    };
    for (const TCase& c : cases) {
        TCalibrated t;  // calibrated at 500 mV first
        ASSERT_NE(t.f.IniText().find("mV=500"), std::string::npos);
        // Removing the settings file first means its existence afterwards proves whether this
        // entry wrote it.
        std::filesystem::remove(t.f.IniPath());
        const size_t boxesBefore = t.f.Dialogs.Records().size();
        // An empty optional answers the input box as cancelled.
        t.f.Dialogs.AnswerText(c.answer);
        t.c.CalibrateOut1.UserClick();
        const auto texts = t.f.Dialogs.MessageTexts();
        if (c.message315) {
            // Two new records appear: the input box and the warning.
            ASSERT_EQ(t.f.Dialogs.Records().size(), boxesBefore + 2) << c.name;
            const TMessageBox& box = t.f.Dialogs.Records().back().Message;
            EXPECT_EQ(box.stText, "Input error! Numeric input needed.") << c.name;
            EXPECT_EQ(box.Kind, TDialogKind::Warning) << c.name;
            EXPECT_EQ(box.Buttons, std::vector<TDialogButton>{TDialogButton::Cancel}) << c.name;
            // A failed entry sets the voltage to -1 rather than keeping the earlier 500.
            EXPECT_EQ(t.w.Settings.fCalmV, -1.0f) << c.name;
        } else {
            EXPECT_EQ(t.f.Dialogs.Records().size(), boxesBefore + 1) << c.name;
        }
        // Only a voltage above 0 is written; a failed entry leaves the file alone.
        EXPECT_EQ(std::filesystem::exists(t.f.IniPath()), !c.message315) << c.name;
        EXPECT_EQ(t.LevelLine(), "Uout in mV not calibrated.") << c.name;
    }
}

TEST(CalibrationTest, EveryUnitChangeWritesTheSettings) {
    TCalibrated t;
    for (const char* unit : {"Unit=1", "Unit=2", "Unit=0"}) {
        // Deleting the file on each pass means only this click can have recreated it.
        std::filesystem::remove(t.f.IniPath());
        t.c.ACUnit1.UserClick();
        ASSERT_TRUE(std::filesystem::exists(t.f.IniPath())) << unit;
        EXPECT_NE(t.f.IniText().find(unit), std::string::npos) << unit;
    }
    EXPECT_EQ(t.w.Settings.iUnit, 0);
}

}  // namespace
}  // namespace quenthal::test
