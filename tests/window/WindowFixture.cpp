#include "tests/window/WindowFixture.h"

#include <string>
#include <vector>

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
    Dialogs.AnswerButton(TDialogButton::Yes);
    FWindow->FormActivate();
}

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

void TWindowFixture::KeyUp(uint16_t key) {
    // Display n's edit code is n * 16 + its kind: 0 frequency, 1 gain, 2 count.
    static constexpr uint16_t kKinds[10] = {0, 1, 0, 1, 2, 0, 0, 1, 1, 1};
    auto displays = Controls().ValueDisplays();
    for (uint16_t n = 0; n < displays.size(); ++n)
        FWindow->DisplayKeyInput(*displays[n], key, static_cast<uint16_t>(n * 16 + kKinds[n]));
}

void TWindowFixture::TypeAndEnter(const std::string& digits) {
    for (char digit : digits) KeyUp(static_cast<uint16_t>(VirtualKey::Digit0 + (digit - '0')));
    KeyUp(VirtualKey::Return);
}

void TWindowFixture::Destroy() {
    if (!FWindow) return;
    FWindow->FormDestroy();
    FWindow.reset();
}

}  // namespace quenthal::test
