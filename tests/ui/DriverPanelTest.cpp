// The driver settings panel in a real (offscreen) window: the editors show the values the driver
// passed, OK writes what the user changed into the INI file and keeps the rest, a value out of range
// is named and nothing is written.

#include "ui/driverpanel/DriverPanelDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// Defined by the gui suite's main; the panel's INI file is kept below this folder.
extern std::string gGuiHome;

namespace quenthal::test {
namespace {

// Reads the whole file into one string; a file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class DriverPanel : public ::testing::Test {
protected:
    void SetUp() override {
        Ini = gGuiHome + "/panel/WavFileWriter.ini";
        std::filesystem::create_directories(gGuiHome + "/panel");
        // Rewritten before each test: a hand comment and an unknown key, Colour, check that OK
        // keeps lines the schema does not name.
        std::ofstream(Ini) << "; written by hand\n[WAV File Writer]\nOutputs=2\nPacing=free\nColour=blue\n";
        std::string error;
        // The WAV File Writer's keys as its ControlPanel describes them.
        const auto schema = ui::ParsePanelArguments(
            {"--ini", Ini, "--section", "WAV File Writer", "--key", "Outputs", "integer", "1..256", "2", "--key",
             "SampleType", "choice", "16=16-bit integer|19=32-bit float|20=64-bit float", "19", "--key", "Pacing",
             "choice", "realtime=real time|free=free-running", "free", "--key", "BlockLimit", "integer",
             "0..9223372036854775807", "0", "--key", "File", "file", "WAV files (*.wav)", "/tmp/q.wav"},
            &error);
        ASSERT_TRUE(schema) << error;
        Dialog = std::make_unique<ui::TDriverPanelDialog>(*schema);
        // Errors are collected here instead of shown, so the tests can count them and read their
        // text.
        Dialog->ShowError = [this](const QString& text) { Errors << text; };
        Dialog->show();
        // Waits until the window is shown so that focus, key clicks and mouse clicks reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    }
    void TearDown() override { Dialog.reset(); }

    template <typename T>
    T* Editor(const std::string& name) {
        // Looks the editor up by its INI key; a missing key or a different widget type records a
        // failure and returns null.
        auto* editor = dynamic_cast<T*>(Dialog->EditorOf(name));
        EXPECT_NE(editor, nullptr) << name;
        return editor;
    }
    void ClickOk() {
        auto* buttons = Dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        // Clicks the real OK button so that the dialog's own accept path runs, as it would for a
        // user.
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    // Focuses the editor, selects all with Ctrl+A and types over it; spin boxes are retyped
    // through their inner line edit.
    static void Retype(QWidget* editor, const QString& text) {
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    }

    std::string Ini;
    std::unique_ptr<ui::TDriverPanelDialog> Dialog;
    QStringList Errors;
};

TEST_F(DriverPanel, TheUsersChangesReachTheFileAndTheRestStays) {
    EXPECT_EQ(Editor<QSpinBox>("Outputs")->value(), 2);
    // The INI has no SampleType, so the schema default 19 shows as its label.
    EXPECT_EQ(Editor<QComboBox>("SampleType")->currentText(), "32-bit float");
    EXPECT_EQ(Editor<QComboBox>("Pacing")->currentText(), "free-running");
    EXPECT_EQ(Editor<QLineEdit>("File")->text(), "/tmp/q.wav");

    Retype(Editor<QSpinBox>("Outputs")->findChild<QLineEdit*>(), "64");
    // Index 0 is the first choice, realtime.
    Editor<QComboBox>("Pacing")->setCurrentIndex(0);  // what a pick in the drop-down list does
    Retype(Editor<QLineEdit>("File"), "/tmp/bank.wav");
    ClickOk();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join("; ").toStdString();
    EXPECT_FALSE(Dialog->isVisible());
    // Changed keys are rewritten where they stand, File is added at the end, and the comment and
    // Colour stay as they were.
    EXPECT_EQ(ReadText(Ini),
              "; written by hand\n[WAV File Writer]\nOutputs=64\nPacing=realtime\nColour=blue\nFile=/tmp/bank.wav\n");
}

TEST_F(DriverPanel, AValueOutOfRangeIsNamedAndNothingIsWritten) {
    const std::string before = ReadText(Ini);
    // Twenty digits, above the 19-digit upper bound of the BlockLimit range.
    Retype(Editor<QLineEdit>("BlockLimit"), "99999999999999999999");
    // A valid change as well, to show that one bad value stops every write.
    Retype(Editor<QSpinBox>("Outputs")->findChild<QLineEdit*>(), "8");
    ClickOk();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("BlockLimit")) << Errors[0].toStdString();
    EXPECT_TRUE(Dialog->isVisible()) << "the panel stays open for a correction";
    EXPECT_EQ(ReadText(Ini), before);
}

}  // namespace
}  // namespace quenthal::test
