// What quenthal-driver-panel accepts on its command line, which values it lets through, and what it
// writes into the driver's INI file.

#include "ui/driverpanel/DriverPanelSchema.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quenthal::test {
namespace {

using ui::ParsePanelArguments;
using ui::TPanelSchema;

// Turns a braced list of literals into the vector of strings ParsePanelArguments takes.
std::vector<std::string> Args(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

TEST(PanelSchema, BadCommandLinesAreRefusedWithAReason) {
    // Besides the marked cases, these refuse a reversed range, a range written with "-", an
    // unknown kind, a choice with no choices, a section holding "]", an unknown trailing option
    // and --ini with no value.
    const std::vector<std::string> bad[] = {
        Args({"--section", "JACK", "--key", "Outputs", "integer", "0..256", "0"}),     // no --ini
        Args({"--ini", "/x.ini", "--key", "Outputs", "integer", "0..256", "0"}),       // no --section
        Args({"--ini", "/x.ini", "--section", "JACK"}),                                // no key
        Args({"--ini", "/x.ini", "--section", "JACK", "--key", "Outputs", "integer"}),  // key cut short
        Args({"--ini", "/x.ini", "--section", "JACK", "--key", "Outputs", "integer", "9..1", "0"}),
        Args({"--ini", "/x.ini", "--section", "JACK", "--key", "Outputs", "integer", "0-256", "0"}),
        Args({"--ini", "/x.ini", "--section", "JACK", "--key", "Outputs", "number", "0..1", "0"}),
        Args({"--ini", "/x.ini", "--section", "JACK", "--key", "Pacing", "choice", "", "free"}),
        Args({"--ini", "/x.ini", "--section", "JACK", "--key", "A=B", "text", "", ""}),  // would be two keys
        Args({"--ini", "/x.ini", "--section", "a]b", "--key", "A", "text", "", ""}),
        Args({"--ini", "/x.ini", "--section", "JACK", "--key", "A", "text", "", "", "--verbose"}),
        Args({"--ini"}),
    };
    // Each bad line must both fail and leave a non-empty reason.
    for (const auto& arguments : bad) {
        std::string error;
        EXPECT_FALSE(ParsePanelArguments(arguments, &error)) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(error.empty()) << ::testing::PrintToString(arguments);
    }
    std::string error;
    // The smallest accepted line: one text key with empty spec and empty default; without
    // --detach, Detach is false.
    const auto schema = ParsePanelArguments(Args({"--ini", "/x.ini", "--section", "JACK", "--key", "A", "text", "", ""}), &error);
    ASSERT_TRUE(schema) << error;
    EXPECT_FALSE(schema->Detach);
    EXPECT_EQ(schema->Title, "JACK");  // the section when no title is given
}

TEST(PanelSchema, ValuesAreCheckedAgainstTheirKeys) {
    // A null error pointer is accepted; choices are written value=label separated by "|", and
    // "free" has no label.
    const auto schema = ParsePanelArguments(
        Args({"--ini", "/x.ini", "--section", "S", "--key", "Inputs", "integer", "-1..256", "-1", "--key", "Limit",
              "integer", "0..9223372036854775807", "0", "--key", "Pacing", "choice", "realtime=real time|free", "free",
              "--key", "Name", "text", "", "", "--key", "File", "file", "", "/a.wav"}),
        nullptr);
    ASSERT_TRUE(schema);
    struct TCase {
        size_t Field;
        std::string Value;
        bool Accepted;
    };
    // Integers must be whole decimals within the inclusive range with no spaces;
    // 9223372036854775808 is one past INT64_MAX; a choice is checked by its value, so the label
    // "real time" is refused; text refuses a newline, and file refuses empty and a carriage
    // return.
    const TCase cases[] = {
        {0, "-1", true},  {0, "256", true},  {0, "257", false}, {0, "-2", false}, {0, "", false},
        {0, "1.5", false}, {0, " 3", false}, {0, "3x", false},
        {1, "9223372036854775807", true}, {1, "9223372036854775808", false},
        {2, "free", true}, {2, "realtime", true}, {2, "real time", false}, {2, "", false},
        {3, "", true}, {3, "my client", true}, {3, "two\nlines", false},
        {4, "/b.wav", true}, {4, "", false}, {4, "/a\r.wav", false},
    };
    // CheckPanelValue gives a value only when it refuses, so its negation is the acceptance.
    for (const TCase& c : cases)
        EXPECT_EQ(!ui::CheckPanelValue(schema->Fields[c.Field], c.Value), c.Accepted)
            << schema->Fields[c.Field].Name << " = \"" << c.Value << "\"";
}

class PanelSave : public ::testing::Test {
protected:
    void SetUp() override {
        // Per-process folder, cleared first so an earlier failed run leaves nothing behind.
        Root = (std::filesystem::temp_directory_path() / ("quenthal-panel-save-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(Root);
        std::filesystem::create_directories(Root);
        Ini = Root + "/Jack.ini";
        // The parse result is dereferenced unchecked, relying on this line being valid; defaults
        // are Outputs 8, Inputs -1 and ServerName "", and the ini path is replaced just below.
        Schema = *ParsePanelArguments(Args({"--ini", "/set/below", "--section", "JACK", "--key", "Outputs", "integer", "0..256",
                                            "8", "--key", "Inputs", "integer", "-1..256", "-1", "--key", "ServerName",
                                            "text", "", ""}),
                                      nullptr);
        Schema.IniPath = Ini;
    }
    void TearDown() override {
        ::chmod(Root.c_str(), 0755);
        std::filesystem::remove_all(Root);
    }
    std::string Read() const {
        std::ifstream file(Ini);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string Root, Ini;
    TPanelSchema Schema;
};

TEST_F(PanelSave, OnlyChangedKeysAreWrittenAndEveryOtherLineStays) {
    // A lower-case section and key with spaces around "=", another key and a second section with
    // the same key name test how the save matches lines.
    const std::string before = "; my notes\n[jack]\noutputs = 8\nLatency=3\n\n[Other]\nOutputs=2\n";
    std::ofstream(Ini) << before;
    std::string error;
    // Nothing changed: the file is not touched.
    ASSERT_TRUE(ui::SavePanelValues(Schema, {"8", "-1", ""}, &error)) << error;
    EXPECT_EQ(Read(), before);
    // Outputs changed (found without regard to case, replaced in place), a server name added.
    ASSERT_TRUE(ui::SavePanelValues(Schema, {"16", "-1", "studio"}, &error)) << error;
    // Only the Outputs line in the matched section is rewritten, in the schema's spelling and
    // without spaces; ServerName goes at the end of that section before its blank line; Inputs,
    // left at its default -1 and absent from the file, is not added; [Other] is untouched.
    EXPECT_EQ(Read(), "; my notes\n[jack]\nOutputs=16\nLatency=3\nServerName=studio\n\n[Other]\nOutputs=2\n");
}

TEST_F(PanelSave, ABadValueOrAnUnwritableFolderLeavesTheFileAsItWas) {
    const std::string before = "[JACK]\nOutputs=8\n";
    std::ofstream(Ini) << before;
    std::string error;
    // 999 is above Inputs' limit of 256; the reason must name the key.
    EXPECT_FALSE(ui::SavePanelValues(Schema, {"4", "999", ""}, &error));
    EXPECT_NE(error.find("Inputs"), std::string::npos) << error;
    EXPECT_EQ(Read(), before);
    // One value for three keys is refused as well.
    EXPECT_FALSE(ui::SavePanelValues(Schema, {"4"}, &error));
    EXPECT_EQ(Read(), before);
    if (::geteuid() != 0) {  // root writes anywhere
        ::chmod(Root.c_str(), 0555);
        EXPECT_FALSE(ui::SavePanelValues(Schema, {"4", "-1", ""}, &error));
        EXPECT_FALSE(error.empty());
        ::chmod(Root.c_str(), 0755);
        EXPECT_EQ(Read(), before);
    }
}

TEST_F(PanelSave, AFirstSaveMakesTheFolderAndTheFile) {
    // Neither config nor config/Quenthal exists yet below the root.
    Schema.IniPath = Root + "/config/Quenthal/Jack.ini";
    std::string error;
    ASSERT_TRUE(ui::SavePanelValues(Schema, {"2", "-1", ""}, &error)) << error;
    std::ifstream file(Schema.IniPath);
    std::stringstream text;
    text << file.rdbuf();
    // Only the section header and the changed key are written; Inputs at its default is left out.
    EXPECT_EQ(text.str(), "[JACK]\nOutputs=2\n");
}

}  // namespace
}  // namespace quenthal::test
