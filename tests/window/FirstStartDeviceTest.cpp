// The first start's device: JACK when it runs, else ALSA's default, else the WAV writer, each checked
// by opening it through the real host over scripted drivers.

#include "app/FirstStartDevice.h"
#include "tests/support/AsioTestEnvironment.h"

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
    auto jack = asio.AddDriver("JACK");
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
    ::testing::Values(TCase{"JACK running", true, true, 2, {48000}, "JACK"},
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
    EXPECT_EQ(ChooseFirstStartDevice({"JACK", "ALSA default", "WAV File Writer"}, probe), "");
    EXPECT_EQ(probe.Asked, (std::vector<std::string>{"JACK", "ALSA default", "WAV File Writer"}));
    EXPECT_EQ(ChooseFirstStartDevice({}, probe), "");
}

}  // namespace
}  // namespace quenthal::test
