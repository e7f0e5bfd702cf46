// play through the real JACK server: the program chooses the JACK driver as the window does, fades
// in and plays; a tap records two of its ports. The content is checked only on a recording that no
// xrun touched (the dummy backend alone reports xruns on a shared machine): on an xrun it records
// again. Timing is never asserted.
#include "tests/cli/e2e/CliRun.h"
#include "tests/e2e/JackFixtures.h"
#include "tests/e2e/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace quenthal::cli::test {
namespace {

using quenthal::test::GoertzelAmplitude;
using quenthal::test::TJackTap;

constexpr const char* kJack = "JACK Audio Connection Kit";

bool PortExists(jack_client_t* client, const char* name) { return jack_port_by_name(client, name) != nullptr; }

TEST(CliJack, PlaysTheSinesOfEachOutputThroughTheServer) {
    TCliFolder folder;
    folder.WriteQthIni("[System]\nSW=0\n");
    TJackTap tap(2, 1.0);
    ASSERT_TRUE(tap.Ok()) << "no JACK server (tools/lib/with-audio-servers starts one)";
    const pid_t pid = folder.Start({"play", "--driver", kJack, "--seconds", "20", "--master", "0", "--json", "--sine",
                                    "1:1000@-6 2:1500@-12"});
    // The ports come and go during the device choice; they stay once the output has started.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool connected = false;
    while (!connected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        connected = PortExists(tap.Client(), "Quenthal:out_2") && tap.Connect({"Quenthal:out_1", "Quenthal:out_2"});
    }
    ASSERT_TRUE(connected) << folder.Wait(pid, std::chrono::seconds(30)).Err;
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // past the fade-in

    bool clean = false;
    for (int attempt = 0; attempt < 5 && !clean; ++attempt) {
        const int xrunsBefore = tap.Xruns();
        tap.Record();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (tap.Frames() < 48000 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        clean = tap.Frames() >= 48000 && tap.Xruns() == xrunsBefore;
    }
    ::kill(pid, SIGINT);  // Ctrl-C: the output fades out and the program ends
    const TRunResult run = folder.Wait(pid, std::chrono::seconds(30));
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Out.find("\"driver\": \"JACK Audio Connection Kit\""), std::string::npos) << run.Out;
    if (!clean) GTEST_SKIP() << "every recording was touched by an xrun of the shared machine";
    // 0.5 s at 48 kHz holds whole cycles of 1000 and 1500 Hz.
    const double one = GoertzelAmplitude(tap.Samples(0) + 24000, 24000, 1000, 48000);
    const double two = GoertzelAmplitude(tap.Samples(1) + 24000, 24000, 1500, 48000);
    EXPECT_NEAR(20 * std::log10(one), -6, 0.1);
    EXPECT_NEAR(20 * std::log10(two), -12, 0.1);
    EXPECT_LT(GoertzelAmplitude(tap.Samples(0) + 24000, 24000, 1500, 48000), 1e-3);
}

}  // namespace
}  // namespace quenthal::cli::test
