// The control models follow the old toolkit's event rules, which the window's behaviour relies on.
#include "app/GeneratorControls.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenthal {
namespace {

// Records, in order, the name of every control that reports a change, so duplicate or merged
// notifications become visible.
struct TRecordingObserver : IControlObserver {
    std::vector<std::string> Changed;
    void ControlChanged(const TControl& control) override { Changed.push_back(control.Name()); }
};

TEST(ControlsTest, ProgramChangesRaiseEventsWhereTheToolkitDid) {
    TGeneratorControls c;
    int slider = 0, check = 0, combo = 0, page = 0;
    c.TbVolumeL.OnChange = [&] { ++slider; };
    c.cbSweepLoop.OnClick = [&] { ++check; };
    c.DriverCombo.OnChange = [&] { ++combo; };
    c.RzPageControl1.OnChange = [&] { ++page; };

    // A slider set by code raises OnChange only when the position moves. 5000 is clamped to 900,
    // which is a move, so it raises the second event.
    c.TbVolumeL.SetPosition(120);
    c.TbVolumeL.SetPosition(120);   // unchanged: no event
    c.TbVolumeL.SetPosition(5000);  // kept within 0..900
    EXPECT_EQ(c.TbVolumeL.Position(), 900);
    // A checkbox set by code fires OnClick, while a combo index or page set by code fires nothing.
    c.cbSweepLoop.SetChecked(true);
    c.DriverCombo.SetItems({"A", "B"});
    c.DriverCombo.SetItemIndex(1);
    c.RzPageControl1.SetActivePage(c.tsWhite1);
    EXPECT_EQ(slider, 2);
    EXPECT_EQ(check, 1);
    EXPECT_EQ(combo, 0);
    EXPECT_EQ(page, 0);

    // User actions do fire their events. Page index 4 is the sine page.
    c.DriverCombo.UserSelect(0);
    c.RzPageControl1.UserSelectPage(4);
    EXPECT_EQ(combo, 1);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(c.DriverCombo.Text(), "A");
    EXPECT_EQ(c.RzPageControl1.ActivePage(), &c.tsSine1);
}

TEST(ControlsTest, EveryChangeReachesTheObserverOnce) {
    TGeneratorControls c;
    TRecordingObserver observer;
    c.Notifier.SetObserver(&observer);
    // Setting the same caption twice notifies once. The column and item added between BeginUpdate
    // and EndUpdate reach the observer as one change.
    c.sbStart.SetCaption("Stop");
    c.sbStart.SetCaption("Stop");
    c.StatusBar1.SetPanelText(2, "Vrms Out ");
    c.ListViewOutSine.BeginUpdate();
    c.ListViewOutSine.AddColumn("Out", 38);
    c.ListViewOutSine.AddItem({"1", {"f=1000  dB=-6.0"}});
    c.ListViewOutSine.EndUpdate();
    EXPECT_EQ(observer.Changed, (std::vector<std::string>{"sbStart", "StatusBar1", "ListViewOutSine"}));
}

TEST(ControlsTest, ComboTextFindsItsItemIgnoringCase) {
    TGeneratorControls c;
    // Text that matches an item selects it; in this combo, 48000 sits at index 1.
    c.cbSampleRates.SetText("48000");
    EXPECT_EQ(c.cbSampleRates.ItemIndex(), 1);
    // A partial text selects nothing but keeps the typed text. IndexOf also needs the whole name
    // and ignores only letter case.
    c.cbSampleRates.SetText("4");
    EXPECT_EQ(c.cbSampleRates.ItemIndex(), -1);
    EXPECT_EQ(c.cbSampleRates.Text(), "4");
    c.DriverCombo.SetItems({"JACK Audio Connection Kit", "WAV File Writer"});
    EXPECT_EQ(c.DriverCombo.IndexOf("wav file writer"), 1);
    EXPECT_EQ(c.DriverCombo.IndexOf("WAV File"), -1);
}

TEST(ControlsTest, HitTestAnswersRowAndCellFromTheReportedGeometry) {
    TGeneratorControls c;
    auto& list = c.ListViewOutSine;
    list.AddColumn("Out", 38);
    list.AddColumn("Sine1", 120);
    list.AddColumn("Sine2", 120);
    list.AddItem({"1", {"a", "b"}});
    list.AddItem({"2", {"a", "b"}});
    EXPECT_FALSE(list.HitTest(10, 10).has_value());  // no geometry reported yet
    // The cases fit a first row starting at y 20, rows 18 pixels high and columns 40, 100 and 100
    // wide. So y 25 is row 0, y 40 is row 1, and y 10 and y 56 miss. x 45 falls in cell 1 and x
    // 150 in cell 2. x 300, past all columns, still hits the row with cell -1.
    list.ReportGeometry(20, 18, {40, 100, 100});
    struct TCase { int x, y; int item, cell; bool hit; };
    for (const TCase& t : {TCase{5, 25, 0, 0, true}, TCase{45, 25, 0, 1, true}, TCase{150, 40, 1, 2, true},
                           TCase{150, 56, 0, 0, false}, TCase{150, 10, 0, 0, false}, TCase{300, 25, 0, -1, true}}) {
        auto hit = list.HitTest(t.x, t.y);
        ASSERT_EQ(hit.has_value(), t.hit) << t.x << "," << t.y;
        if (!hit) continue;
        EXPECT_EQ(hit->iItem, t.item) << t.x << "," << t.y;
        EXPECT_EQ(hit->iSubItem, t.cell) << t.x << "," << t.y;
    }
}

TEST(ControlsTest, RadioButtonsOfOneGroupExcludeEachOther) {
    TGeneratorControls c;
    int clicks = 0;
    c.RbTriangle.OnClick = [&] { ++clicks; };
    // The rectangle button starts checked. Clicking a radio that is already checked raises no
    // second OnClick.
    EXPECT_TRUE(c.RbRectangle.Checked());
    c.RbTriangle.UserClick();
    EXPECT_TRUE(c.RbTriangle.Checked());
    EXPECT_FALSE(c.RbRectangle.Checked());
    c.RbTriangle.UserClick();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace quenthal
