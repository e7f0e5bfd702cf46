/*
 * Runs TFmGenerator without a display, for the command line. The constructor builds the driver
 * registry, the loader, the host environment over the sandboxed settings places, the window, and a
 * pump that ticks two timers. It then installs the dialogs, the pump and itself as observer
 * process-wide, and the destructor removes them again in reverse order. Open and Close drive the
 * form's lifecycle. The input helpers wrap each control's User* call in RunUserEvent.
 */
#include "cli/CliWindow.h"

#include "platform/DriverFolders.h"
#include "platform/Folders.h"

namespace quenthal::cli {

TCliWindow::TCliWindow(TTerminalDialogs& dialogs, const TSettingsSandbox& sandbox)
    : FDialogs(dialogs),
      FRegistry(TDriverRegistry::ForProgram()),
      FLoader(std::make_unique<TDlopenModuleLoader>(*FRegistry)) {
    SetDialogs(&FDialogs);
    TGeneratorEnvironment environment{
        TAsioHostEnvironment{*FRegistry, *FLoader, FGuiQueue,
                             TDriverSearchFolders{ProgramDriverFolder(), SystemLibraryFolder()}},
        sandbox.Places(), Folders().LanguageFilePath(), Folders().ExecutableFolder() + "/quenthal-cli"};
    FWindow = std::make_unique<TFmGenerator>(environment);
    FPump = std::make_unique<TCliEventPump>(FGuiQueue, std::vector<TTimerModel*>{&C().GuiTimer, &C().TimerGUIHelper});
    SetEventPump(FPump.get());
    C().Notifier.SetObserver(this);
}

TCliWindow::~TCliWindow() {
    // Close runs while the pump, the dialogs and the observer are still installed.
    Close();
    C().Notifier.SetObserver(nullptr);
    // The window is reset explicitly so it is destroyed while the event pump and the dialogs are
    // still set.
    FWindow.reset();  // the host stops and closes its driver before the modules go
    SetEventPump(nullptr);
    SetDialogs(nullptr);
}

bool TCliWindow::Open() {
    // Set before anything runs, so that Close tears down a window whose Open returned false.
    FOpened = true;
    Run([this] { FWindow->FormCreate(); });
    // A wait of 0 drains the queue and runs due timers without sleeping.
    FPump->ProcessMessages(0);
    if (EndRequested()) return false;
    Run([this] { FWindow->FormActivate(); });
    FPump->ProcessMessages(0);
    return !EndRequested();
}

void TCliWindow::Close() {
    // Close runs at most once, and only after Open.
    if (!FOpened || FClosed) return;
    FClosed = true;
    if (C().sbStart.Down()) ClickStart();
    FPump->ProcessMessages(0);
    Run([this] { FWindow->FormDestroy(); });
}

void TCliWindow::PressKey(uint16_t key) {
    Run([this, key] { FWindow->FormKeyUp(key); });
}

void TCliWindow::TypeIntoDisplay(TLedDisplayModel& display, const std::string& digits) {
    if (!display.EditMode()) Run([&display] { display.UserClick(); });
    for (char digit : digits)
        if (digit >= '0' && digit <= '9') PressKey(static_cast<uint16_t>(VirtualKey::Digit0 + (digit - '0')));
    PressKey(VirtualKey::Return);
}

void TCliWindow::TypeTextIntoDisplay(TLedDisplayModel& display, const std::string& text) {
    if (!display.EditMode()) Run([&display] { display.UserClick(); });
    Run([&] { display.SetCaption(text); });
    PressKey(VirtualKey::Return);
}

void TCliWindow::EnterIntoDisplay(TLedDisplayModel& display, const std::string& text, void (TFmGenerator::*apply)()) {
    // No Return key is sent here; the caption and the apply step run inside one user event.
    Run([&] {
        display.SetCaption(text);
        (FWindow.get()->*apply)();
    });
}

void TCliWindow::SelectPage(const TTabSheetModel& page) {
    const auto& pages = C().RzPageControl1.Pages();
    for (size_t index = 0; index < pages.size(); ++index) {
        // A page not found among the control's pages is ignored, and an already active page causes
        // no event.
        if (pages[index] != &page) continue;
        if (C().RzPageControl1.ActivePageIndex() != static_cast<int32_t>(index))
            Run([this, index] { C().RzPageControl1.UserSelectPage(static_cast<int32_t>(index)); });
        return;
    }
}

void TCliWindow::SetChecked(TCheckBoxModel& box, bool checked) {
    if (box.Checked() != checked) Run([&box] { box.UserClick(); });
}

}  // namespace quenthal::cli
