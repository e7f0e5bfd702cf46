#pragma once
// The real program in an offscreen Qt application: the Qt view over the real window logic, the
// bundled drivers from the build tree, the WAV File Writer free-running into a file of the test's
// home folder, dialogs answered by the script. Each test gets a fresh program and settings.

#include "platform/Folders.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/MainWindow.h"
#include "ui/Program.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

extern std::string gGuiHome;

namespace quenthal::test {

class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = gGuiHome + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder + "/bin");
        WavFile = Folder + "/out.wav";
        // The WAV writer runs free (as fast as the host renders) into the test's own file.
        std::ofstream(gGuiHome + "/.config/Quenthal/WavFileWriter.ini")
            << "[WAV File Writer]\nOutputs=2\nPacing=free\nFile=" << WavFile << "\n";
        // Settings beside a program folder of the test's own: the WAV writer chosen, no safety notice.
        std::ofstream(Folder + "/bin/Qth.ini") << "[Audio]\nDriver Name=WAV File Writer\nSR=48000\n[System]\nSW=0\n";
        if (!Language.empty()) std::filesystem::copy_file(Language, Folder + "/bin/Qth_DE.txt");
        // Presets and the last setting live below the test's own home, so no test sees another's.
        SetFolders(TFolderRoots{Folder, Folder + "/.config", Folder + "/bin"});
        FProgram = std::make_unique<ui::TProgram>();
        FDialogs = std::make_unique<TScriptedDialogs>();
        FProgram->Start(false);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    void TearDown() override {
        if (FProgram) FProgram->Finish();
        FDialogs.reset();
        FProgram.reset();
    }

    // Tests of the real logic need the window's lifecycle; without it the window stays at its design.
    bool LogicPresent() { return !Controls().DriverCombo.Items().empty(); }

    ui::TMainWindow& View() { return FProgram->View(); }
    TFmGenerator& Window() { return FProgram->Window(); }
    TGeneratorControls& Controls() { return FProgram->Window().Controls(); }
    TScriptedDialogs& Dialogs() { return *FDialogs; }
    template <typename T>
    T* Widget(const std::string& name) {
        T* widget = dynamic_cast<T*>(View().WidgetOf(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    std::string Folder, WavFile;
    std::string Language;  // a language file to put beside the program, set before SetUp

private:
    std::unique_ptr<ui::TProgram> FProgram;
    std::unique_ptr<TScriptedDialogs> FDialogs;
};

}  // namespace quenthal::test
