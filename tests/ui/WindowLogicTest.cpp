// The program as the user drives it: these need the window's logic (device choice, transport, value
// entry, presets, styles, language). Until that logic is merged they skip with a note.

#include "tests/ui/GuiFixture.h"
#include "ui/LedDisplay.h"
#include "platform/Locale.h"
#include "platform/ShellOpen.h"
#include "ui/PresetList.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace quenthal::test {
namespace {

#define REQUIRE_LOGIC() \
    if (!LogicPresent()) GTEST_SKIP() << "the window's lifecycle is not merged yet: FormCreate chose no driver"

std::vector<char> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(GuiFixture, StartAndStopOnEveryPageWritesSignalToTheWavFile) {
    REQUIRE_LOGIC();
    auto* pages = Widget<QTabWidget>("RzPageControl1");
    auto* start = Widget<QPushButton>("sbStart");
    // In the tabs' order: white, pink, sweep, square, sine. The square page follows a sweep that
    // ended by itself, whose stale end must not stop the square's start.
    for (int page : {0, 1, 2, 3, 4}) {
        std::filesystem::remove(WavFile);
        pages->setCurrentIndex(page);
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_EQ(start->text(), "Stop") << page << " boxes: " << ::testing::PrintToString(Dialogs().MessageTexts());
        QTest::qWait(200);
        // Free-running, a sweep is over at once and the window stops it by itself.
        if (start->isChecked()) QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_EQ(start->text(), "Start") << page;
        EXPECT_FALSE(start->isChecked()) << page;
        const std::vector<char> bytes = ReadFile(WavFile);
        ASSERT_GT(bytes.size(), 44u + 4096u) << "page " << page;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        bool signal = false;
        for (size_t i = 44; i < bytes.size() && !signal; ++i) signal = bytes[i] != 0;
        EXPECT_TRUE(signal) << "only silence on page " << page;
    }
    EXPECT_EQ(Dialogs().UnscriptedCount(), 0u) << "an unexpected box came up";
}

// A free-running sweep is over at once and the window stops it by itself; the next page must then
// start and stop as usual.
TEST_F(GuiFixture, APageAfterASweepThatEndedByItselfStartsAndStops) {
    REQUIRE_LOGIC();
    auto* pages = Widget<QTabWidget>("RzPageControl1");
    auto* start = Widget<QPushButton>("sbStart");
    pages->setCurrentIndex(2);
    QTest::mouseClick(start, Qt::LeftButton);
    QTest::qWait(200);
    if (start->isChecked()) QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(start->text(), "Start");
    pages->setCurrentIndex(3);
    std::filesystem::remove(WavFile);
    QTest::mouseClick(start, Qt::LeftButton);
    QTest::qWait(200);
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(start->text(), "Start");
    EXPECT_FALSE(start->isChecked());
    EXPECT_GT(ReadFile(WavFile).size(), 44u + 4096u);
}

TEST_F(GuiFixture, TypingIntoAValueDisplay) {
    REQUIRE_LOGIC();
    Widget<QTabWidget>("RzPageControl1")->setCurrentIndex(4);
    auto* led = Widget<ui::TLedDisplay>("EdFrequency");
    QTest::mouseClick(led, Qt::LeftButton);
    EXPECT_EQ(led->SegmentColour(), QColor(0, 255, 0));
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &View();
    QTest::keyClick(focus, Qt::Key_1);
    QTest::keyClick(focus, Qt::Key_2, Qt::KeypadModifier);
    QTest::keyClick(focus, Qt::Key_3);
    EXPECT_EQ(led->Text(), "123");
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(led->Text(), "123");
    EXPECT_EQ(led->SegmentColour(), QColor(Qt::white));
    EXPECT_FALSE(Controls().EdFrequency.EditMode());
}

TEST_F(GuiFixture, DoubleClickOnAPresetAppliesIt) {
    REQUIRE_LOGIC();
    auto* list = Widget<ui::TPresetList>("rzListViewSpeichertasten");
    QTreeWidgetItem* key1 = list->ItemOf(0);
    ASSERT_NE(key1, nullptr);
    const QRect cell = list->visualItemRect(key1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    // Factory key 1: a sine of 1000 Hz on output 1.
    EXPECT_EQ(Controls().RzPageControl1.ActivePage(), &Controls().tsSine1);
    EXPECT_EQ(Widget<ui::TLedDisplay>("EdFrequency")->Text(), "1000");
}

TEST_F(GuiFixture, StyleMenuCyclesTheFourStyles) {
    REQUIRE_LOGIC();
    QAction* style = View().ActionOf("Style1");
    ASSERT_NE(style, nullptr);
    std::vector<std::string> seen;
    QString previousSheet = qApp->styleSheet();
    for (int i = 0; i < 4; ++i) {
        style->trigger();
        seen.push_back(Controls().Form.StyleName());
        EXPECT_NE(qApp->styleSheet(), previousSheet) << seen.back();
        previousSheet = qApp->styleSheet();
    }
    // From the stored index 0 ("Silver"): Stellar, Sterling, Jet, Silver.
    EXPECT_EQ(seen, (std::vector<std::string>{"Stellar", "Sterling", "Jet", "Silver"}));
}

TEST_F(GuiFixture, TheWindowKeepsItsMinimumSize) {
    REQUIRE_LOGIC();
    View().resize(600, 300);
    QApplication::processEvents();
    EXPECT_GE(View().width(), 700);
    EXPECT_GE(View().height(), 410);
    EXPECT_GE(Controls().Form.Width(), 700);
    EXPECT_GE(Controls().Form.Height(), 410);
}

// The shell's "open" as a record: the test sees what Help hands to the desktop's opener.
class TRecordingShell : public IShell {
public:
    TRecordingShell() { SetShell(this); }
    ~TRecordingShell() override { SetShell(nullptr); }
    bool Open(const std::string& target) override {
        Targets.push_back(target);
        return true;
    }
    std::vector<std::string> Targets;
};

TEST_F(GuiFixture, InfoAndHelpFromTheMenu) {
    REQUIRE_LOGIC();
    TRecordingShell shell;
    QAction* info = View().ActionOf("Info1");
    QAction* help = View().ActionOf("Help1");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(info->text(), "Info");
    EXPECT_EQ(help->text(), "Help Web");

    info->trigger();
    ASSERT_EQ(Dialogs().Records().size(), 1u);
    const TMessageBox& box = Dialogs().Records()[0].Message;
    EXPECT_EQ(box.Kind, TDialogKind::Information);
    EXPECT_EQ(box.stText.rfind("Quenthal Vers: 0.", 0), 0u) << box.stText;
    EXPECT_NE(box.stText.find("Brenholt Engineering Germany"), std::string::npos) << box.stText;

    help->trigger();
    ASSERT_EQ(shell.Targets.size(), 1u);
    // No manual is installed beside the test program: the README in the same place stands in.
    EXPECT_TRUE(shell.Targets[0].ends_with("/share/doc/quenthal/README.md") ||
                shell.Targets[0].ends_with("/share/doc/quenthal/manual-en.html"))
        << shell.Targets[0];
    EXPECT_EQ(Dialogs().Records().size(), 1u) << "Help showed a box";
}

class GermanGuiFixture : public GuiFixture {
protected:
    void SetUp() override {
        Language = std::string(QUENTHAL_SOURCE_DIR) + "/share/quenthal/Qth_DE.txt";
        const char* lang = std::getenv("LANG");
        FOldLang = lang ? lang : "";
        setenv("LANG", "de_DE.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        // The process reads its locale once; this test's process has read it already.
        FLocale = std::make_unique<TScopedUserLocale>(TUserLocale{",", LanguageIdFromLocaleName("de_DE.UTF-8")});
        GuiFixture::SetUp();
    }
    void TearDown() override {
        GuiFixture::TearDown();
        FLocale.reset();
        setenv("LANG", FOldLang.c_str(), 1);
    }
    std::string FOldLang;
    std::unique_ptr<TScopedUserLocale> FLocale;
};

TEST_F(GermanGuiFixture, GermanCaptionsOnAGermanSystem) {
    REQUIRE_LOGIC();
    auto* pages = Widget<QTabWidget>("RzPageControl1");
    EXPECT_EQ(pages->tabText(4), "Sinus");
    EXPECT_EQ(View().ActionOf("Style1")->text(), "Stil");
    EXPECT_EQ(Widget<QLabel>("Label3")->text(), "Audio-Interface");
}

}  // namespace
}  // namespace quenthal::test
