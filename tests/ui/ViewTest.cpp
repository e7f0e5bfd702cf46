// The view alone: widgets mirror what the models hold, user input reaches the models' User* calls,
// key releases become virtual-key codes, list presses carry the list's own pixels in the documented
// order, timers tick from their models.

#include "tests/ui/GuiFixture.h"
#include "ui/LedDisplay.h"
#include "ui/OutputList.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace quenthal::test {
namespace {

// Each widget is read straight after its model setter, with no event processing in between.
TEST_F(GuiFixture, WidgetsMirrorTheirModels) {
    auto& c = Controls();
    c.EdFrequency.SetCaption("1234.5");
    c.EdFrequency.SetSegmentColour(TLedDisplayModel::kLime);
    auto* led = Widget<ui::TLedDisplay>("EdFrequency");
    EXPECT_EQ(led->Text(), "1234.5");
    // kLime shows as pure green, QColor(0, 255, 0).
    EXPECT_EQ(led->SegmentColour(), QColor(0, 255, 0));

    c.sbStart.SetDown(true);
    c.sbStart.SetCaption("Stop");
    auto* start = Widget<QPushButton>("sbStart");
    EXPECT_TRUE(start->isChecked());
    EXPECT_EQ(start->text(), "Stop");

    c.DriverCombo.SetItems({"JACK", "WAV File Writer"});
    c.DriverCombo.SetItemIndex(1);
    auto* drivers = Widget<QComboBox>("DriverCombo");
    ASSERT_EQ(drivers->count(), 2);
    EXPECT_EQ(drivers->currentText(), "WAV File Writer");

    c.StatusBar1.SetPanelText(2, "PreSet 1 : Sine/x");
    // Panels are indexed from 0 in the model but named from 1, so panel 2 is StatusPanel3.
    auto* panel = View().findChild<QLabel*>("StatusPanel3");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), "PreSet 1 : Sine/x");

    c.CbTimeLimit.SetEnabled(false);
    EXPECT_FALSE(Widget<QWidget>("CbTimeLimit")->isEnabled());
    // The hidden selection holders stay hidden.
    EXPECT_FALSE(Widget<QWidget>("CbChannelSine")->isVisibleTo(&View()));
}

TEST_F(GuiFixture, ClicksReachTheModels) {
    auto& c = Controls();
    int ledClicks = 0;
    c.RzLEDBurstSec.OnClick = [&] { ++ledClicks; };
    QTest::mouseClick(Widget<QWidget>("RzLEDBurstSec"), Qt::LeftButton);
    EXPECT_EQ(ledClicks, 1);

    const bool wasDown = c.sbMuteL.Down();
    // With no handler, a click still flips the model's Down state and the button's checked state
    // with it.
    c.sbMuteL.OnClick = nullptr;
    QTest::mouseClick(Widget<QWidget>("sbMuteL"), Qt::LeftButton);
    EXPECT_EQ(c.sbMuteL.Down(), !wasDown);
    EXPECT_EQ(Widget<QPushButton>("sbMuteL")->isChecked(), !wasDown);
}

TEST(VirtualKeys, KeyReleasesMapToTheWindowsCodes) {
    using ui::TMainWindow;
    for (int d = 0; d <= 9; ++d) {
        // Digits give 48 + d, matching the character codes '0' to '9'; with the keypad modifier
        // they give 96 + d.
        EXPECT_EQ(TMainWindow::VirtualKeyOf(Qt::Key_0 + d, Qt::NoModifier), 48 + d);
        EXPECT_EQ(TMainWindow::VirtualKeyOf(Qt::Key_0 + d, Qt::KeypadModifier), 96 + d);
    }
    EXPECT_EQ(TMainWindow::VirtualKeyOf(Qt::Key_Return, Qt::NoModifier), 13);
    // Return and the keypad's Enter both give 13.
    EXPECT_EQ(TMainWindow::VirtualKeyOf(Qt::Key_Enter, Qt::KeypadModifier), 13);
    EXPECT_EQ(TMainWindow::VirtualKeyOf(Qt::Key_Backspace, Qt::NoModifier), 8);
    EXPECT_EQ(TMainWindow::VirtualKeyOf(Qt::Key_Delete, Qt::NoModifier), 46);
    EXPECT_EQ(TMainWindow::VirtualKeyOf(Qt::Key_Escape, Qt::NoModifier), 27);
    // A key with no code, such as F13, gives 0.
    EXPECT_EQ(TMainWindow::VirtualKeyOf(Qt::Key_F13, Qt::NoModifier), 0);
}

TEST_F(GuiFixture, OutputListPressesHitTheCellDrawnThere) {
    auto& list = Controls().ListViewOutSine;
    list.ClearColumns();
    list.AddColumn("Out", 38);
    list.AddColumn("Sine1", 120);
    list.AddColumn("Sine2", 120);
    list.ClearItems();
    // Three rows, numbered 1 to 3, each with one cell text per sine column.
    for (int i = 1; i <= 3; ++i) list.AddItem({std::to_string(i), {"f=1000  dB=-6.0", "f=1000  dB=-6.0"}});
    std::vector<std::string> events;
    list.OnMouseDown = [&](int32_t x, int32_t y, bool dbl) {
        // The handler gets the canvas's own pixels and turns them into a row and a column through
        // HitTest.
        const auto hit = list.HitTest(x, y);
        events.push_back(std::string(dbl ? "press2 " : "press ") +
                         (hit ? std::to_string(hit->iItem) + "," + std::to_string(hit->iSubItem) : "none"));
    };
    list.OnDblClick = [&] { events.push_back("dblclick"); };
    // Shows the sine page so the canvas is laid out before it is clicked.
    Controls().RzPageControl1.SetActivePage(Controls().tsSine1);
    QApplication::processEvents();

    auto* canvas = View().findChild<ui::TOutputListCanvas*>("ListViewOutSineCanvas");
    ASSERT_NE(canvas, nullptr);
    // Row r spans top + r·row to top + (r+1)·row; the clicks aim at the middle of a row.
    const int row = canvas->RowHeight(), top = canvas->HeaderHeight();
    // Row 2 (index 1) in the Sine2 column, then below the last row.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(38 + 120 + 30, top + row + row / 2));
    // Three and a half rows down, below the third row: nothing is hit.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(50, top + 3 * row + row / 2));
    // Only the clicks from here on are checked.
    events.clear();
    // Columns are 38, 120 and 120 wide, so x = 188 lies 30 px inside Sine2, column 2; y is the
    // middle of row index 1, which gives "press 1,2".
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(38 + 120 + 30, top + row + row / 2));
    // x = 10 in the first row gives cell 0,0.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(10, top + row / 2));
    // The double click: its event first, then the press with the double-click flag.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 1), std::vector<std::string>{"press 1,2"});
    EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
              (std::vector<std::string>{"dblclick", "press2 0,0"}));
}

TEST_F(GuiFixture, OutputListShowsTheMarkerWhereTheModelSaysSo) {
    auto& list = Controls().ListViewOutSquare;
    list.ClearColumns();
    list.AddColumn("Out", 40);
    list.AddColumn("Square", 250);
    list.ClearItems();
    list.AddItem({"1", {"f=1000  dB=-6.0 Ratio=50%"}});
    // Marks the first cell of the first row; -1 below clears it.
    list.SetCellImage(0, 0, 1);
    Controls().RzPageControl1.SetActivePage(Controls().tsREct1);
    QApplication::processEvents();
    auto* canvas = View().findChild<ui::TOutputListCanvas*>("ListViewOutSquareCanvas");
    ASSERT_NE(canvas, nullptr);
    // grab() paints the widget on demand, so the changed model needs no event processing before
    // the second grab.
    const QImage withMarker = canvas->grab().toImage();
    list.SetCellImage(0, 0, -1);
    const QImage without = canvas->grab().toImage();
    // The marker's green shows in the first cell of row 1 only while the model marks it.
    auto greenIn = [&](const QImage& image) {
        int green = 0;
        for (int y = canvas->HeaderHeight(); y < canvas->HeaderHeight() + canvas->RowHeight(); ++y)
            for (int x = 0; x < 20; ++x) {
                const QColor p = image.pixelColor(x, y);
                // Counts green-dominant pixels only; the background and the text do not pass these
                // limits.
                if (p.green() > 150 && p.red() < 100 && p.blue() < 120) ++green;
            }
        return green;
    };
    // More than ten pixels, so a visible marker is needed, not a stray pixel.
    EXPECT_GT(greenIn(withMarker), 10);
    EXPECT_EQ(greenIn(without), 0);
}

TEST_F(GuiFixture, TimersTickFromTheirModels) {
    auto& timer = Controls().TimerGUIHelper;
    int ticks = 0;
    timer.OnTimer = [&] {
        ++ticks;
        // The handler disables the timer, so exactly one tick is expected.
        timer.SetEnabled(false);
    };
    timer.SetInterval(20);
    timer.SetEnabled(true);
    // Generous: only that a tick comes and that a disabled timer stops, not when.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 1; }, 5000));
    // 200 ms is ten 20 ms intervals: a timer that kept running would add ticks here.
    QTest::qWait(200);
    EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace quenthal::test
