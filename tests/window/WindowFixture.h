#pragma once
// A machine for the headless main window: scripted drivers in the registry, scripted dialogs, a fake
// clock (a 500 ms fade-out wait costs no real time), a GUI queue drained by hand, and Qth.ini and the
// preset folder in a temporary folder. Tests add drivers, then Create() and Activate() the window.

#include "app/ViewContract.h"
#include "tests/support/AsioTestEnvironment.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quenthal::test {

class TWindowFixture {
public:
    TWindowFixture();
    ~TWindowFixture();

    // A scripted driver "<name>" (hand-stepped blocks unless its script says otherwise).
    std::shared_ptr<TScriptedDriverControl> AddDriver(const std::string& name);
    TGeneratorEnvironment Environment();
    // Builds the window and runs FormCreate.
    TFmGenerator& Create();
    // Answers the safety notice (when it comes) with Yes and runs the first activation.
    void Activate();
    // The window without its start-up, for the page tests: the engine built directly for `outputs`
    // outputs at `rate`, the output selectors filled as a device choice fills them, the sine page
    // shown and every page's displays filled from the engine.
    TFmGenerator& CreateWithEngine(int32_t outputs, int32_t rate = 48000);
    // One key release for every value display, in table order, as the window's key handler hands it.
    void KeyUp(uint16_t key);
    // The digits of text as key releases, then Enter.
    void TypeAndEnter(const std::string& digits);
    // FormDestroy, then the window is released.
    void Destroy();

    TFmGenerator& Window() { return *FWindow; }
    TGeneratorControls& Controls() { return FWindow->Controls(); }
    std::string IniPath() const { return Temp.File("config/Qth.ini"); }
    std::string PresetFolder() const { return Temp.File("Documents/Quenthal"); }

    TTempFolder Temp{"quenthal-window"};
    TAsioTestEnvironment Asio;
    TScriptedDialogs Dialogs;
    TFakeClock Clock;

private:
    std::unique_ptr<TFmGenerator> FWindow;
};

}  // namespace quenthal::test
