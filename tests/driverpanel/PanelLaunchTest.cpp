// A driver's ControlPanel: whether it can start the panel program, which one, and that the program
// gets exactly the arguments the driver built (through a real posix_spawn of a stand-in script).

#include "drivers/common/ControlPanel.h"
#include "ui/driverpanel/DriverPanelSchema.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quenthal::test {
namespace {

using drivers::TPanelKey;
using drivers::TPanelRequest;
using drivers::TPanelSurroundings;

// Gives each test a fresh tree with an app folder for a panel program lying beside the host
// program and a prefix/bin folder for an installed one.
class PanelFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart; removing first drops leftovers of an
        // earlier aborted run.
        Root = (std::filesystem::temp_directory_path() / ("quenthal-panel-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(Root);
        std::filesystem::create_directories(Root + "/app");
        std::filesystem::create_directories(Root + "/prefix/bin");
    }
    void TearDown() override { std::filesystem::remove_all(Root); }

    // Writes a shell script and sets it executable (0755) or not (0644), so the tests can place a
    // panel file that exists but cannot run.
    std::string Script(const std::string& path, const std::string& body, bool executable = true) {
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ::chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string Root;
};

TEST_F(PanelFolders, ThePanelIsStartedOnlyWithADisplayAndAnExecutableProgram) {
    const std::string beside = Root + "/app/quenthal-driver-panel";
    const std::string installed = Root + "/prefix/bin/quenthal-driver-panel";
    struct TCase {
        const char* Why;
        std::optional<std::string> Display, Wayland;
        bool Beside, BesideExecutable, Installed;
        std::optional<std::string> Expected;
    };
    // An empty DISPLAY string counts as no display, while Wayland alone suffices; when both places
    // hold a program, the one beside the host program wins.
    const TCase cases[] = {
        {"no display at all", std::nullopt, std::nullopt, true, true, true, std::nullopt},
        {"an empty DISPLAY is none", std::string(), std::nullopt, true, true, true, std::nullopt},
        {"X11: beside the program first", std::string(":0"), std::nullopt, true, true, true, beside},
        {"Wayland alone is a display", std::nullopt, std::string("wayland-0"), true, true, false, beside},
        {"only installed", std::string(":0"), std::nullopt, false, false, true, installed},
        {"a file beside that cannot run is skipped", std::string(":0"), std::nullopt, true, false, true, installed},
        {"nowhere", std::string(":0"), std::nullopt, false, false, false, std::nullopt},
    };
    // Both candidate files are removed before each case so no case sees the files of the one
    // before.
    for (const TCase& c : cases) {
        std::filesystem::remove(beside);
        std::filesystem::remove(installed);
        if (c.Beside) Script(beside, "exit 0\n", c.BesideExecutable);
        if (c.Installed) Script(installed, "exit 0\n");
        // The third field is the host program's own path, whose folder is searched first, and the
        // fourth is the installed bin folder, matching the beside and installed paths above.
        const TPanelSurroundings surroundings{c.Display, c.Wayland, Root + "/app/quenthal", Root + "/prefix/bin"};
        EXPECT_EQ(drivers::ChoosePanelProgram(surroundings), c.Expected) << c.Why;
    }
}

TEST_F(PanelFolders, TheSpawnedProgramGetsTheArgumentsAndNoneOfTheHostsFiles) {
    // A file the host holds open without close-on-exec, like a WAV file being written.
    const int held = ::open((Root + "/held.wav").c_str(), O_CREAT | O_WRONLY, 0644);
    // At least 3 ensures it is a new descriptor and not stdin, stdout or stderr.
    ASSERT_GE(held, 3);
    // The script prints each argument wrapped in angle brackets on its own line, so an empty
    // argument shows as "<>", then lists the descriptors it has open.
    const std::string program = Script(Root + "/app/panel",
                                       "for a in \"$@\"; do printf '%s\\n' \"<$a>\"; done > " + Root + "/args\n"
                                       "ls /proc/$$/fd > " + Root + "/fds\n"
                                       "exit 0\n");
    // The space in the ini path checks that it reaches the panel as one argument; Integer becomes
    // "integer", "0..256", "8" and Text becomes "text", "", "".
    const TPanelRequest request{"/home/a b/.config/Quenthal/Jack.ini", "JACK", "JACK",
                                {TPanelKey::Integer("Outputs", 0, 256, 8), TPanelKey::Text("ServerName", "")}};
    ASSERT_TRUE(drivers::SpawnPanel(program, drivers::PanelArguments(request)));
    // The files are read as soon as SpawnPanel returns true; --detach comes first, followed by
    // --ini, --section, --title and one --key group per key.
    EXPECT_EQ(Read(Root + "/args"),
              "<--detach>\n<--ini>\n</home/a b/.config/Quenthal/Jack.ini>\n<--section>\n<JACK>\n<--title>\n<JACK>\n"
              "<--key>\n<Outputs>\n<integer>\n<0..256>\n<8>\n<--key>\n<ServerName>\n<text>\n<>\n<>\n");
    std::stringstream fds(Read(Root + "/fds"));
    // Every descriptor number in the child's /proc listing is compared against the one the test
    // holds open.
    for (std::string fd; fds >> fd;) EXPECT_NE(fd, std::to_string(held)) << "the host's file reached the panel";
    ::close(held);

    // A first process that fails is a panel that did not start; so is a program that is not there.
    EXPECT_FALSE(drivers::SpawnPanel(Script(Root + "/app/failing", "exit 3\n"), {}));
    // Both calls pass an empty argument list.
    EXPECT_FALSE(drivers::SpawnPanel(Root + "/app/missing", {}));
}

// Round trip: the arguments PanelArguments builds for each kind of key are parsed back by
// ParsePanelArguments, and the fields come out in the order the keys were given.
TEST(PanelArguments, ThePanelReadsBackWhatEachKindOfKeyDescribes) {
    const TPanelRequest request{
        "/tmp/WavFileWriter.ini", "WAV File Writer", "WAV File Writer",
        {TPanelKey::Integer("BlockLimit", 0, INT64_MAX, 0),
         TPanelKey::Choice("Pacing", {{"realtime", "real time"}, {"free", "free-running"}}, "free"),
         TPanelKey::Choice("Format", {{"", "best native format"}, {"S16_LE", "S16_LE"}}, ""),
         TPanelKey::Text("ClientName", "Quenthal"), TPanelKey::File("File", "WAV files (*.wav)", "/tmp/x.wav")}};
    std::string error;
    const auto schema = ui::ParsePanelArguments(drivers::PanelArguments(request), &error);
    ASSERT_TRUE(schema) << error;
    EXPECT_TRUE(schema->Detach);
    EXPECT_EQ(schema->IniPath, "/tmp/WavFileWriter.ini");
    EXPECT_EQ(schema->Section, "WAV File Writer");
    ASSERT_EQ(schema->Fields.size(), 5u);
    EXPECT_EQ(schema->Fields[0].Kind, ui::TPanelFieldKind::Integer);
    // INT64_MAX as the upper bound must survive the text form.
    EXPECT_EQ(schema->Fields[0].High, INT64_MAX);
    EXPECT_EQ(schema->Fields[1].Choices,
              (std::vector<std::pair<std::string, std::string>>{{"realtime", "real time"}, {"free", "free-running"}}));
    EXPECT_EQ(schema->Fields[1].Value, "free");
    // A choice whose value is empty must still be kept as the first choice.
    EXPECT_EQ(schema->Fields[2].Choices.front(), (std::pair<std::string, std::string>{"", "best native format"}));
    EXPECT_EQ(schema->Fields[3].Kind, ui::TPanelFieldKind::Text);
    EXPECT_EQ(schema->Fields[4].Filter, "WAV files (*.wav)");
    EXPECT_EQ(schema->Fields[4].Value, "/tmp/x.wav");
}

}  // namespace
}  // namespace quenthal::test
