// The gui suite's entry: a home folder of its own (settings, presets, the WAV writer's settings and
// file), the offscreen platform, one QApplication for every test.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

std::string gGuiHome;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    gGuiHome = (std::filesystem::temp_directory_path() / ("quenthal-gui-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(gGuiHome + "/.config/Quenthal");
    setenv("HOME", gGuiHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (gGuiHome + "/.config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(gGuiHome, ignored);
    return result;
}
