// The sine and square output lists: their texts, selection by pointer, the marker and the
// per-output mute toggle.
#include "engine/DspGain.h"
#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

namespace quenthal::test {
namespace {

// Rows are 20 px high and the first begins at y = 24; the pointer tests below hit-test against
// these numbers.
constexpr int32_t kRowHeight = 20;
constexpr int32_t kFirstRowTop = 24;

// Two outputs of two sines at the new-sine level (-6.02 dB), the geometry a view reports.
struct TTwoByTwo {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(2);
    TGeneratorControls& c = f.Controls();
    TTwoByTwo() {
        c.SeSineCount.UserSetValue(2);
        // Output o's second sine is set to the new-sine gain, so both sines of each output show
        // the same text.
        for (int32_t o = 0; o < 2; ++o) w.Core().SetSineAmplitude(o, 1, TGeneratorCore::kNewGeneratorGain);
        w.ShowSineSquareActiveChannel();
        // Sine columns: Out is 38 px and each sine is 120 px, so sine 1 covers x 38 to 157 and
        // sine 2 covers 158 to 277. The square list has Out at 40 px and Square at 250 px.
        c.ListViewOutSine.ReportGeometry(kFirstRowTop, kRowHeight, {38, 120, 120});
        c.ListViewOutSquare.ReportGeometry(kFirstRowTop, kRowHeight, {40, 250});
    }
    // Gives the middle of a row, for example row 1: 24 + 20 + 10 = 54.
    int32_t RowY(int32_t row) const { return kFirstRowTop + row * kRowHeight + kRowHeight / 2; }
};

TEST(OutputViewsTest, SineListTextsAndColumns) {
    TTwoByTwo t;
    const auto& list = t.c.ListViewOutSine;
    ASSERT_EQ(list.Columns().size(), 3u);
    EXPECT_EQ(list.Columns()[0].stCaption, "Out");
    EXPECT_EQ(list.Columns()[0].iWidth, 38);
    EXPECT_EQ(list.Columns()[1].stCaption, "Sine1");
    EXPECT_EQ(list.Columns()[1].iWidth, 120);
    ASSERT_EQ(list.Items().size(), 2u);
    for (size_t row = 0; row < 2; ++row) {
        EXPECT_EQ(list.Items()[row].stCaption, std::to_string(row + 1));
        // Each sine cell reads "f=<Hz>  dB=<level>" with two spaces and the level to one decimal;
        // -6.02 dB prints as -6.0.
        EXPECT_EQ(list.Items()[row].SubItems, (std::vector<std::string>{"f=1000  dB=-6.0", "f=1000  dB=-6.0"}));
    }

    // The frequency is shown as the single-precision value it is held in.
    t.w.Core().SetSineFrequency(1, 0, 0.1f);
    t.w.ShowSineSquareActiveChannel();
    // 0.1f widened to double and printed to 15 significant digits gives 0.100000001490116.
    EXPECT_EQ(list.Items()[1].SubItems[0], "f=0.100000001490116  dB=-6.0");
}

TEST(OutputViewsTest, SquareListText) {
    TTwoByTwo t;
    const auto& list = t.c.ListViewOutSquare;
    ASSERT_EQ(list.Columns().size(), 2u);
    EXPECT_EQ(list.Columns()[1].stCaption, "Square");
    EXPECT_EQ(list.Columns()[1].iWidth, 250);
    ASSERT_EQ(list.Items().size(), 2u);
    EXPECT_EQ(list.Items()[0].SubItems, (std::vector<std::string>{"f=1000  dB=-6.0 Ratio=50%"}));
}

TEST(OutputViewsTest, ClickOnASineCellSelectsOutputAndSineAndMarksTheCell) {
    TTwoByTwo t;
    // x = 38 + 120 + 10 = 168 lies in sine 2's column and y is row 1, so output 2 and sine 2 are
    // picked. The combo indices are 0-based and the caption is 1-based.
    t.c.ListViewOutSine.UserMouseDown(38 + 120 + 10, t.RowY(1), false);
    EXPECT_EQ(t.c.CbChannelSine.ItemIndex(), 1);
    EXPECT_EQ(t.c.CbSine.ItemIndex(), 1);
    EXPECT_EQ(t.c.GbParameterSine.Caption(), "Out: 2, Sine: 2");
    const auto& row = t.c.ListViewOutSine.Items()[1];
    ASSERT_GE(row.SubItemImages.size(), 3u);
    // The clicked cell carries image 1, and every cell of row 0 has -1, that is no marker.
    EXPECT_EQ(row.SubItemImages[2], 1);
    for (const auto& other : {t.c.ListViewOutSine.Items()[0]})
        for (int32_t image : other.SubItemImages) EXPECT_EQ(image, -1);
    // The displays show the selected sine.
    t.w.Core().SetSineFrequency(1, 1, 1234.5678f);
    t.w.Core().SetSineAmplitude(1, 1, 0.5);  // -6.0206 dB
    t.c.ListViewOutSine.UserMouseDown(38 + 120 + 10, t.RowY(1), false);
    // The frequency edit rounds to one decimal, 1234.5678 giving "1234.6". The gain edit shows two
    // decimals and the spin holds the whole dB, -6.
    EXPECT_EQ(t.c.EdFrequency.Caption(), "1234.6");
    EXPECT_EQ(t.c.EdSineGain.Caption(), "-6.02");
    EXPECT_EQ(t.c.RzSpinSineGain.Value(), -6);
}

TEST(OutputViewsTest, ClickOnTheOutColumnKeepsTheSineAndBelowTheLastRowChangesNothing) {
    TTwoByTwo t;
    t.c.ListViewOutSine.UserMouseDown(38 + 120 + 10, t.RowY(1), false);
    // x = 10 is in the Out column: only the output changes to 1, and sine 2 stays selected.
    t.c.ListViewOutSine.UserMouseDown(10, t.RowY(0), false);
    EXPECT_EQ(t.c.CbChannelSine.ItemIndex(), 0);
    EXPECT_EQ(t.c.CbSine.ItemIndex(), 1);
    EXPECT_EQ(t.c.GbParameterSine.Caption(), "Out: 1, Sine: 2");

    // RowY(2) = 74 lies below the last row, which ends at y = 64, so the selection stays as it
    // was.
    t.c.ListViewOutSine.UserMouseDown(38 + 10, t.RowY(2), false);
    EXPECT_EQ(t.c.CbChannelSine.ItemIndex(), 0);
    EXPECT_EQ(t.c.CbSine.ItemIndex(), 1);
    EXPECT_EQ(t.c.GbParameterSine.Caption(), "Out: 1, Sine: 2");
}

TEST(OutputViewsTest, SquareClickSelectsTheRow) {
    TTwoByTwo t;
    t.w.Core().SetSquareFrequency(1, 250.0);
    t.w.Core().SetSquareGain(1, 0.5);
    // x = 100 falls in the Square column, which spans 40 to 289. A square row has a single cell,
    // so its marker sits at index 0.
    t.c.ListViewOutSquare.UserMouseDown(100, t.RowY(1), false);
    EXPECT_EQ(t.c.cbchannelSquare.ItemIndex(), 1);
    // The square frequency is shown without decimals, and a gain of 0.5 is shown as "-6.02".
    EXPECT_EQ(t.c.EDSquareFrequenz.Caption(), "250");
    EXPECT_EQ(t.c.EdSquareGain.Caption(), "-6.02");
    ASSERT_FALSE(t.c.ListViewOutSquare.Items()[1].SubItemImages.empty());
    EXPECT_EQ(t.c.ListViewOutSquare.Items()[1].SubItemImages[0], 1);
}

// A double click reaches the list as the toggle, then the press of the double click.
void DoubleClickSineRow(TTwoByTwo& t, int32_t row) {
    t.c.ListViewOutSine.UserMouseDown(10, t.RowY(row), false);
    t.c.ListViewOutSine.UserDblClick();
    // The true flag marks this press as the one belonging to the double click.
    t.c.ListViewOutSine.UserMouseDown(10, t.RowY(row), true);
}

TEST(OutputViewsTest, MuteToggle) {
    // The mute level is 1e-5 held as a float, which the list shows as -100 dB.
    const double m6 = DbToGainSingle(-6), m20 = DbToGainSingle(-20), muted = static_cast<float>(1e-5);
    struct TCase {
        const char* name;
        double first, second;         // levels before the double clicks
        int clicks;
        double expectFirst, expectSecond;
    };
    // In the third case the first sine already sits at the mute level, so the toggle treats output
    // 2 as muted. It restores the saved levels, and since nothing was ever saved, both become
    // zero.
    const TCase cases[] = {
        {"playing output is muted", m6, m20, 1, muted, muted},
        {"muted output gets its levels back", m6, m20, 2, m6, m20},
        {"never muted, first sine at -100 dB: saved zeros", 1e-5, m6, 1, 0.0, 0.0},
        {"three toggles end muted again", m6, m20, 3, muted, muted},
    };
    for (const TCase& c : cases) {
        TTwoByTwo t;
        t.w.Core().SetSineAmplitude(1, 0, c.first);
        t.w.Core().SetSineAmplitude(1, 1, c.second);
        // Each call is one toggle, so an odd count ends muted and an even count ends at the levels
        // from before.
        for (int i = 0; i < c.clicks; ++i) DoubleClickSineRow(t, 1);
        EXPECT_EQ(t.w.Core().FSineOsc[1][0].Amplitude(), c.expectFirst) << c.name;
        EXPECT_EQ(t.w.Core().FSineOsc[1][1].Amplitude(), c.expectSecond) << c.name;
        // The other output is not touched, and the list shows the new levels at once.
        EXPECT_EQ(t.w.Core().FSineOsc[0][0].Amplitude(), TGeneratorCore::kNewGeneratorGain) << c.name;
        if (c.expectFirst == muted) {
            // The row text is refreshed by the toggle itself, with no separate show call.
            EXPECT_EQ(t.c.ListViewOutSine.Items()[1].SubItems[0], "f=1000  dB=-100.0") << c.name;
        }
    }
}

TEST(OutputViewsTest, SquareMuteToggle) {
    TTwoByTwo t;
    // The click selects output 2; each double click after it toggles only that square's gain.
    t.c.ListViewOutSquare.UserMouseDown(100, t.RowY(1), false);
    t.c.ListViewOutSquare.UserDblClick();
    EXPECT_EQ(t.w.Core().SquareOsc[1].Gain(), static_cast<float>(1e-5));
    t.c.ListViewOutSquare.UserDblClick();
    EXPECT_EQ(t.w.Core().SquareOsc[1].Gain(), TGeneratorCore::kNewGeneratorGain);
    EXPECT_EQ(t.w.Core().SquareOsc[0].Gain(), TGeneratorCore::kNewGeneratorGain);
}

TEST(OutputViewsTest, MuteToggleHasRoomForEveryOutput) {
    TWindowFixture f;
    // With 40 outputs, index 39 is the last, so the saved levels must have a slot for it.
    TFmGenerator& w = f.CreateWithEngine(40);
    auto& c = f.Controls();
    c.CbChannelSine.SetItemIndex(39);
    c.cbchannelSquare.SetItemIndex(39);
    w.Core().SetSineAmplitude(39, 0, DbToGainSingle(-12));
    // Each pass mutes output 39 and the next restores it, so it ends where it began: -12 dB on the
    // sine, the new-generator gain on the square.
    for (int i = 0; i < 2; ++i) {
        w.ListViewOutSineDblClick();
        w.ListViewOutSquareDblClick();
    }
    EXPECT_EQ(w.Core().FSineOsc[39][0].Amplitude(), DbToGainSingle(-12));
    EXPECT_EQ(w.Core().SquareOsc[39].Gain(), TGeneratorCore::kNewGeneratorGain);
}

TEST(OutputViewsTest, StoredDutyRatioIsPulledOntoTheSlider) {
    // Both starting positions must end at 5, so the change handler sets the slider even when it is
    // already there.
    for (int32_t sliderBefore : {50, 5}) {
        TTwoByTwo t;
        t.c.rect_tbratio.SetPosition(sliderBefore);
        // A stored ratio of 2% is pulled onto slider position 5, and the engine ratio then follows
        // the slider to 0.05, so the list shows 5%.
        t.w.Core().SetSquareRatio(0, 0.02);
        t.w.cbchannelSquareChange();
        EXPECT_EQ(t.c.rect_tbratio.Position(), 5) << sliderBefore;
        EXPECT_EQ(t.w.Core().SquareOsc[0].Ratio(), 0.05) << sliderBefore;
        EXPECT_EQ(t.c.ListViewOutSquare.Items()[0].SubItems[0], "f=1000  dB=-6.0 Ratio=5%") << sliderBefore;
    }
}

TEST(OutputViewsTest, RatioSliderChangesOnlyTheSelectedSquareAlsoUnderAllOut1) {
    TTwoByTwo t;
    // With identical channels turned on, moving the ratio slider still changes only output 2's
    // square; output 1 keeps its 0.5.
    t.c.CbIdenticalChannelsSqaure.UserClick();
    t.c.cbchannelSquare.SetItemIndex(1);
    t.c.rect_tbratio.UserSetPosition(25);
    EXPECT_EQ(t.w.Core().SquareOsc[1].Ratio(), 0.25);
    EXPECT_EQ(t.w.Core().SquareOsc[0].Ratio(), 0.5);
}

}  // namespace
}  // namespace quenthal::test
