// The first start's device: JACK when it runs, else ALSA's default, else the WAV writer, each checked
// by opening it through the real host over scripted drivers.

#include "app/FirstStartDevice.h"
#include "tests/support/AsioTestEnvironment.h"
#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

namespace quenthal::test {
namespace {

struct TCase {
    const char* Title;
    bool JackRuns;        // JACK's Init succeeds (its server runs)
    bool AlsaOpens;
    int32_t AlsaOutputs;
    std::vector<double> AlsaRates;
    const char* Expected;
};

class FirstStartDeviceTest : public ::testing::TestWithParam<TCase> {};

TEST_P(FirstStartDeviceTest, PicksTheFirstCandidateThatPlays) {
    const TCase& c = GetParam();
    TAsioTestEnvironment asio;
    // Listed in an order unlike the candidates', with a driver that is never a candidate first.
    auto other = asio.AddDriver("Acme USB");
    auto wav = asio.AddDriver("WAV File Writer");
    auto alsa = asio.AddDriver("ALSA default");
    auto jack = asio.AddDriver("JACK Audio Connection Kit");
    jack->Script.InitResult = c.JackRuns ? 1 : 0;
    alsa->Script.InitResult = c.AlsaOpens ? 1 : 0;
    alsa->Script.OutputChannels = c.AlsaOutputs;
    alsa->Script.SupportedRates = c.AlsaRates;
    TAsioHost host(asio.HostEnvironment());
    THostDeviceProbe probe(host);

    EXPECT_EQ(ChooseFirstStartDevice(host.DriverList(), probe), c.Expected) << c.Title;
    // The probe leaves no driver open and never touched a non-candidate.
    EXPECT_FALSE(host.DriverOpen());
    EXPECT_EQ(other->CountOf("Init"), 0u);
    if (c.JackRuns) {
        EXPECT_EQ(alsa->CountOf("Init"), 0u) << "ALSA opened although JACK works";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, FirstStartDeviceTest,
    ::testing::Values(TCase{"JACK running", true, true, 2, {48000}, "JACK Audio Connection Kit"},
                      TCase{"no JACK server", false, true, 2, {44100, 48000}, "ALSA default"},
                      TCase{"ALSA default cannot open", false, false, 2, {48000}, "WAV File Writer"},
                      TCase{"ALSA default without outputs", false, true, 0, {48000}, "WAV File Writer"},
                      TCase{"ALSA default takes no offered rate", false, true, 2, {22050, 88200}, "WAV File Writer"}));

class ScriptedProbe : public IDeviceProbe {
public:
    explicit ScriptedProbe(std::vector<std::string> working) : FWorking(std::move(working)) {}
    bool Works(const std::string& name) override {
        Asked.push_back(name);
        for (const auto& w : FWorking)
            if (w == name) return true;
        return false;
    }
    std::vector<std::string> Asked;

private:
    std::vector<std::string> FWorking;
};

TEST(FirstStartDevice, NamesAreMatchedWithoutRegardToCaseAndSpelledAsListed) {
    ScriptedProbe probe({"wav file writer"});
    EXPECT_EQ(ChooseFirstStartDevice({"ALSA hw:0,0", "wav file writer"}, probe), "wav file writer");
    // Only candidates that the list holds are probed, in the candidates' order.
    EXPECT_EQ(probe.Asked, std::vector<std::string>{"wav file writer"});
}

TEST(FirstStartDevice, NothingWorksGivesAnEmptyName) {
    ScriptedProbe probe({});
    EXPECT_EQ(ChooseFirstStartDevice({"JACK Audio Connection Kit", "ALSA default", "WAV File Writer"}, probe), "");
    EXPECT_EQ(probe.Asked, (std::vector<std::string>{"JACK Audio Connection Kit", "ALSA default", "WAV File Writer"}));
    EXPECT_EQ(ChooseFirstStartDevice({}, probe), "");
}

}  // namespace
}  // namespace quenthal::test

namespace quenthal::test {
namespace {

// The window's own start-up: no Qth.ini, ALSA's default cannot open on this machine, so the WAV
// writer is chosen and no box is shown but the safety notice at activation.
TEST(FirstStartDeviceWindow, AFreshStartOpensTheWorkingDeviceWithoutAnErrorBox) {
    TWindowFixture f;
    auto acme = f.AddDriver("Acme USB");  // sorts first: the old rule would have taken it
    auto alsa = f.AddDriver("ALSA default");
    alsa->Script.InitResult = 0;
    f.AddDriver("WAV File Writer");
    f.Create();
    EXPECT_TRUE(f.Dialogs.Records().empty()) << f.Dialogs.MessageTexts().front();
    EXPECT_EQ(f.Controls().DriverCombo.Text(), "WAV File Writer");
    EXPECT_FALSE(f.Window().LastSettingBlocked);
    EXPECT_TRUE(f.Controls().sbStart.Enabled());
    EXPECT_EQ(acme->CountOf("Init"), 0u);
}

TEST(FirstStartDeviceWindow, AStoredDriverNameIsUsedAsItStands) {
    TWindowFixture f;
    f.AddDriver("Acme USB");
    f.AddDriver("WAV File Writer");
    f.WriteIni("[Audio]\nDriver Name=Acme USB\n");
    f.Create();
    EXPECT_EQ(f.Controls().DriverCombo.Text(), "Acme USB");
}

}  // namespace
}  // namespace quenthal::test
