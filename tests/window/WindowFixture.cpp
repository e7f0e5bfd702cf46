/*
 * Builds the headless TFmGenerator on a temporary folder and a test ASIO environment, then drives
 * it as the form events would. Create runs FormCreate, Activate runs FormActivate, and Open does
 * both after making sure a Qth.ini exists. CreateWithEngine skips that start-up and sets up the
 * core and the output selectors by hand. Key releases go straight to FormKeyUp, and the static
 * helpers step a scripted driver and read its output halves. Each builder replaces any earlier
 * window without running its FormDestroy.
 */
#include "tests/window/WindowFixture.h"

#include <string>
#include <vector>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace quenthal::test {

TWindowFixture::TWindowFixture() = default;

TWindowFixture::~TWindowFixture() = default;

std::shared_ptr<TScriptedDriverControl> TWindowFixture::AddDriver(const std::string& name) {
    auto control = Asio.AddDriver(name, name);
    control->Script.Name = name;
    return control;
}

TGeneratorEnvironment TWindowFixture::Environment() {
    return TGeneratorEnvironment{Asio.HostEnvironment(), TSettingsPlaces{IniPath(), PresetFolder()},
                                 Temp.File("Qth_DE.txt"), Temp.File("quenthal")};
}

TFmGenerator& TWindowFixture::Build() {
    FWindow = std::make_unique<TFmGenerator>(Environment());
    return *FWindow;
}

TFmGenerator& TWindowFixture::Create() {
    FWindow = std::make_unique<TFmGenerator>(Environment());
    FWindow->FormCreate();
    return *FWindow;
}

void TWindowFixture::Activate() {
    // The Yes is queued before FormActivate runs, so it is already waiting when the safety notice
    // asks; with boSW false nothing is queued.
    if (FWindow->Settings.boSW) Dialogs.AnswerButton(TDialogButton::Yes);
    FWindow->FormActivate();
}

// Rate and output count are set before ChannelCountChanged and RecreateSweepGen. The change
// handlers run only after both selectors hold "1" to "outputs" with index 0 selected.
TFmGenerator& TWindowFixture::CreateWithEngine(int32_t outputs, int32_t rate) {
    FWindow = std::make_unique<TFmGenerator>(Environment());
    TGeneratorCore& core = FWindow->Core();
    core.SetSamplerate(rate);
    core.SetChannelCount(outputs);
    core.ChannelCountChanged();
    core.RecreateSweepGen();
    TGeneratorControls& c = FWindow->Controls();
    std::vector<std::string> items;
    for (int32_t i = 1; i <= outputs; ++i) items.push_back(std::to_string(i));
    c.CbChannelSine.SetItems(items);
    c.CbChannelSine.SetItemIndex(0);
    c.cbchannelSquare.SetItems(items);
    c.cbchannelSquare.SetItemIndex(0);
    FWindow->ChannelCountChangedView();
    c.RzPageControl1.SetActivePage(c.tsSine1);
    FWindow->RebuildSineListColumns();
    FWindow->CbSineChannelChange();
    FWindow->cbchannelSquareChange();
    FWindow->CbChannelSweepChange();
    return *FWindow;
}

void TWindowFixture::KeyUp(uint16_t key) { FWindow->FormKeyUp(key); }

void TWindowFixture::TypeAndEnter(const std::string& digits) {
    // Each character becomes Digit0 plus its offset from '0'. An empty string sends only Return,
    // which the "empty" entry cases rely on.
    for (char digit : digits) KeyUp(static_cast<uint16_t>(VirtualKey::Digit0 + (digit - '0')));
    KeyUp(VirtualKey::Return);
}

TFmGenerator& TWindowFixture::Open() {
    // A Qth.ini written earlier by the test is kept; only a missing file gets the minimal SW=0
    // one.
    if (!std::filesystem::exists(IniPath())) WriteIni("[System]\nSW=0\n");
    Create();
    Activate();
    return *FWindow;
}

void TWindowFixture::WriteIni(const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(IniPath()).parent_path());
    Temp.Write("config/Qth.ini", text);
}

std::string TWindowFixture::IniText() const { return Temp.Read("config/Qth.ini"); }

const float* TWindowFixture::OutputSamples(TScriptedDriverControl& driver, int32_t channel, int32_t half) {
    return reinterpret_cast<const float*>(driver.Driver()->OutputHalf(channel, half));
}

int32_t TWindowFixture::StepBlocks(TScriptedDriverControl& driver, int n) {
    // With n at 0 no block runs, and -1 comes back.
    int32_t half = -1;
    for (int i = 0; i < n; ++i) half = driver.Driver()->Step();
    return half;
}

float TWindowFixture::Peak(TScriptedDriverControl& driver, int32_t channel, int32_t half) {
    const float* samples = OutputSamples(driver, channel, half);
    float peak = 0;
    for (int32_t i = 0; i < driver.Driver()->BufferSize(); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

void TWindowFixture::Destroy() {
    // Without a window this does nothing, so calling it twice is harmless.
    if (!FWindow) return;
    FWindow->FormDestroy();
    FWindow.reset();
}

}  // namespace quenthal::test
