#pragma once
// The window without a display, as the command line drives it: the program's registry and driver
// loader, a GUI queue run by the command line's event loop, the terminal's dialogs, and
// TFmGenerator over the private copy of the user's settings. Every user action goes through the
// control models' User* calls inside RunUserEvent, exactly as the Qt view sends them.

#include "app/ViewContract.h"
#include "cli/CliEventPump.h"
#include "cli/SettingsSandbox.h"
#include "cli/TerminalDialogs.h"
#include "asio/DlopenModuleLoader.h"
#include "asio/DriverRegistry.h"
#include "platform/GuiQueue.h"

#include <memory>
#include <string>

namespace quenthal::cli {

class TCliWindow : private IControlObserver {
public:
    TCliWindow(TTerminalDialogs& dialogs, const TSettingsSandbox& sandbox);
    ~TCliWindow() override;
    TCliWindow(const TCliWindow&) = delete;
    TCliWindow& operator=(const TCliWindow&) = delete;

    TFmGenerator& Window() { return *FWindow; }
    TGeneratorControls& C() { return FWindow->Controls(); }
    TCliEventPump& Pump() { return *FPump; }
    const TDriverRegistry& Registry() const { return *FRegistry; }
    const TDlopenModuleLoader& Loader() const { return *FLoader; }

    // Creation and first activation, as the program entry and the first show run them. False when
    // the window asked to end (no driver at all, the safety notice answered No).
    bool Open();
    // Stops a running output as the Stop button does, then destroys the window (its writes land in
    // the private copy of the settings).
    void Close();

    // ---- What a user does ----
    void Run(const std::function<void()>& event) { RunUserEvent(event); }
    // Clicks the display, types the text's digits and presses Enter.
    void TypeIntoDisplay(TLedDisplayModel& display, const std::string& digits);
    // Clicks the display and puts the text in as if typed (for a decimal point, which has no key),
    // then presses Enter.
    void TypeTextIntoDisplay(TLedDisplayModel& display, const std::string& text);
    // For a value the keys cannot express (a decimal point): the display's text, then its apply step.
    void EnterIntoDisplay(TLedDisplayModel& display, const std::string& text, void (TFmGenerator::*apply)());
    void SelectPage(const TTabSheetModel& page);
    void SetChecked(TCheckBoxModel& box, bool checked);
    void ClickStart() { Run([this] { C().sbStart.UserClick(); }); }
    bool Playing() { return C().sbStart.Down() && FWindow->ASIOHost().Active(); }

    // Whether the window asked to end (the safety notice answered No, no driver at all).
    bool EndRequested() { return C().Form.TerminateRequested() || C().Form.CloseRequested(); }

private:
    void ControlChanged(const TControl&) override {}
    void PressKey(uint16_t key);

    TTerminalDialogs& FDialogs;
    std::unique_ptr<TDriverRegistry> FRegistry;
    std::unique_ptr<TDlopenModuleLoader> FLoader;
    TManualGuiQueue FGuiQueue;
    std::unique_ptr<TFmGenerator> FWindow;
    std::unique_ptr<TCliEventPump> FPump;
    bool FOpened = false;
    bool FClosed = false;
};

}  // namespace quenthal::cli
