#pragma once
// The program as the user starts it: the platform stand-ins for Qt, the real driver registry and
// module loader, the window logic and its view, and the start-up and shut-down order around them.
// The program entry, the GUI tests and the measuring tool all go through this one class.

#include "app/ViewContract.h"
#include "asio/DlopenModuleLoader.h"
#include "asio/DriverRegistry.h"
#include "ui/MainWindow.h"
#include "ui/QtPlatform.h"
#include "ui/SplashWindow.h"

#include <memory>

namespace quenthal::ui {

class TProgram {
public:
    // Needs a QApplication. Installs the Qt dialogs and event pump for the process.
    TProgram();
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // Splash, style "Sterling", title, window created (FormCreate), splash closed, window shown; the
    // first activation follows from the event loop once the window is up.
    void Start(bool showSplash = true);
    // Hides the window and runs FormDestroy; runs once.
    void Finish();
    // Start, run the event loop until the window ends, Finish. The process's exit code.
    int Run();

    TFmGenerator& Window() { return *FWindow; }
    TMainWindow& View() { return *FView; }

private:
    TQtDialogs FDialogs;
    TQtEventPump FPump;
    TQtGuiQueue FGuiQueue;
    std::unique_ptr<TDriverRegistry> FRegistry;
    std::unique_ptr<TDlopenModuleLoader> FLoader;
    std::unique_ptr<TFmGenerator> FWindow;
    std::unique_ptr<TMainWindow> FView;
    bool FFinished = false;
};

}  // namespace quenthal::ui
