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
    // Builds the window without running FormCreate, for parts tested on an engine set up by hand.
    TFmGenerator& Build();
    // Builds the window and runs FormCreate.
    TFmGenerator& Create();
    // Answers the safety notice (when it comes) with Yes and runs the first activation.
    void Activate();
    // The window without its start-up, for the page tests: the engine built directly for `outputs`
    // outputs at `rate`, the output selectors filled as a device choice fills them, the sine page
    // shown and every page's displays filled from the engine.
    TFmGenerator& CreateWithEngine(int32_t outputs, int32_t rate = 48000);
    // One key release in the window (the window hands it to every value display).
    void KeyUp(uint16_t key);
    // The digits of text as key releases, then Enter.
    void TypeAndEnter(const std::string& digits);
    // Create and Activate with the notice already confirmed in Qth.ini, for tests about other things.
    TFmGenerator& Open();

    // FormDestroy, then the window is released.
    void Destroy();

    TFmGenerator& Window() { return *FWindow; }
    TGeneratorControls& Controls() { return FWindow->Controls(); }
    std::string IniPath() const { return Temp.File("config/Qth.ini"); }
    std::string PresetFolder() const { return Temp.File("Documents/Quenthal"); }
    void WriteIni(const std::string& text) const;
    std::string IniText() const;

    // Samples of one output half as the scripted driver received them (32-bit float drivers).
    static const float* OutputSamples(TScriptedDriverControl& driver, int32_t channel, int32_t half);
    // Delivers n blocks from the driver's side, on this thread; returns the half of the last one.
    static int32_t StepBlocks(TScriptedDriverControl& driver, int n);
    // Peak absolute sample of one output half.
    static float Peak(TScriptedDriverControl& driver, int32_t channel, int32_t half);

    TTempFolder Temp{"quenthal-window"};
    TAsioTestEnvironment Asio;
    TScriptedDialogs Dialogs;
    TFakeClock Clock;

private:
    std::unique_ptr<TFmGenerator> FWindow;
};

}  // namespace quenthal::test
