#include "tests/window/WindowFixture.h"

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

TFmGenerator& TWindowFixture::Create() {
    FWindow = std::make_unique<TFmGenerator>(Environment());
    FWindow->FormCreate();
    return *FWindow;
}

void TWindowFixture::Activate() {
    if (FWindow->Settings.boSW) Dialogs.AnswerButton(TDialogButton::Yes);
    FWindow->FormActivate();
}

TFmGenerator& TWindowFixture::Open() {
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
    if (!FWindow) return;
    FWindow->FormDestroy();
    FWindow.reset();
}

}  // namespace quenthal::test
