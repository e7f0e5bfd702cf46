#include "tests/window/WindowFixture.h"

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
    Dialogs.AnswerButton(TDialogButton::Yes);
    FWindow->FormActivate();
}

void TWindowFixture::Destroy() {
    if (!FWindow) return;
    FWindow->FormDestroy();
    FWindow.reset();
}

}  // namespace quenthal::test
