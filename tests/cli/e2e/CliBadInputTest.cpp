// Bad input never crashes and never writes a file: not the WAV file, not Qth.ini, not last.qth, not
// the user's WAV File Writer settings, and a damaged preset file stays as it was.
#include "tests/cli/e2e/CliRun.h"

#include <gtest/gtest.h>

namespace quenthal::cli::test {
namespace {

constexpr const char* kQthIni = "[System]\nSW=0\n";
constexpr const char* kUserWriterIni = "[WAV File Writer]\nOutputs=8\nPacing=free\nFile=";

class BadInput : public ::testing::Test {
protected:
    void SetUp() override {
        Folder.WriteQthIni(kQthIni);
        Folder.WriteFile("config/Quenthal/WavFileWriter.ini", kUserWriterIni + Folder.Path("user.wav") + "\n");
    }
    // Runs the program and checks that it ended by itself with `exitCode`, naming `message`, and
    // left every file as it was.
    void ExpectRefused(const std::vector<std::string>& args, int exitCode, const std::string& message) {
        const auto before = Folder.Files();
        const TRunResult run = Folder.Run(args);
        EXPECT_EQ(run.Signal, 0) << "crashed";
        EXPECT_EQ(run.ExitCode, exitCode) << run.Err;
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
        EXPECT_EQ(Folder.Files(), before) << "a file was written or changed";
        EXPECT_EQ(Folder.ReadFile("bin/Qth.ini"), kQthIni);
    }
    TCliFolder Folder;
};

TEST_F(BadInput, UnknownSignalAndBadNumbersEndWithTheUsage) {
    ExpectRefused({"render", "--out", Folder.Path("x.wav"), "--seconds", "1", "--noise", "-6"}, 2,
                  "unknown option \"--noise\"");
    ExpectRefused({"render", "--out", Folder.Path("x.wav"), "--seconds", "1", "--sine", "1:abc@-6"}, 2,
                  "frequency \"abc\" is not a number");
    const TRunResult run = Folder.Run({"play", "--sine", "1:abc@-6"});
    EXPECT_NE(run.Err.find("usage: quenthal-cli play"), std::string::npos) << run.Err;
}

TEST_F(BadInput, AnOutputTheDeviceDoesNotHave) {
    // The user's WAV File Writer has 8 outputs; output 99 is refused after the device choice,
    // before anything plays.
    ExpectRefused({"play", "--driver", "WAV File Writer", "--seconds", "1", "--sine", "99:1000@-6"}, 2,
                  "output 99: \"WAV File Writer\" has 8 outputs");
    ExpectRefused({"walk", "--driver", "WAV File Writer", "--order", "1,9", "--sine", "all:1000@-6"}, 2,
                  "output 9");
    ExpectRefused({"render", "--out", Folder.Path("x.wav"), "--outputs", "8", "--seconds", "1", "--sine", "99:1000@-6"},
                  2, "output 99");
}

TEST_F(BadInput, ADriverThatIsNotInstalled) {
    ExpectRefused({"play", "--driver", "No Such Interface", "--pink", "-6"}, 2, "--driver \"No Such Interface\"");
}

TEST_F(BadInput, ADamagedPresetFileIsReportedAndLeftAsItWas) {
    std::string damaged = "PV2";  // the magic of another format
    damaged.append(400, '\x01');
    Folder.WriteFile("keys.qth", damaged);
    ExpectRefused({"render", "--out", Folder.Path("x.wav"), "--seconds", "1", "--preset", "1", "--file",
                   Folder.Path("keys.qth")},
                  1, "PreSet unknown file format");
    ExpectRefused({"presets", "--file", Folder.Path("keys.qth")}, 1, "PreSet unknown file format");
    // Cut short inside the first key.
    Folder.WriteFile("short.qth", std::string("PV1\x01", 4) + std::string(100, '\0'));
    const auto before = Folder.Files();
    const TRunResult run = Folder.Run({"presets", "--file", Folder.Path("short.qth")});
    EXPECT_EQ(run.Signal, 0);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(Folder.Files(), before);
    ExpectRefused({"presets", "--file", Folder.Path("missing.qth")}, 2, "no such file");
}

TEST_F(BadInput, ARunThatWorksWritesOnlyItsOwnFile) {
    const auto before = Folder.Files();
    const TRunResult run = Folder.Run({"render", "--out", Folder.Path("ok.wav"), "--seconds", "0.1", "--pink", "-20"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    auto after = Folder.Files();
    ASSERT_TRUE(after.count("ok.wav"));
    after.erase("ok.wav");
    EXPECT_EQ(after, before) << "Qth.ini, last.qth, the presets or the writer's settings were written";
}

}  // namespace
}  // namespace quenthal::cli::test
