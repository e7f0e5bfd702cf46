/*
 * Owns the program's objects and fixes their start and stop order. The constructor makes the
 * driver registry and the loader that uses it, and installs the Qt dialogs and event pump. Start
 * builds the window logic from the environment and then its view. It connects the view as
 * observer, mirrors it and runs FormCreate, then queues FormActivate. Finish and the destructor
 * tear these down in reverse.
 */
#include "ui/Program.h"

#include "platform/DriverFolders.h"
#include "platform/Folders.h"
#include "ui/Artwork.h"
#include "ui/SpeedProbe.h"
#include "ui/Styles.h"

#include <QApplication>
#include <QTimer>

namespace quenthal::ui {

namespace {

// Gathers the driver search folders, the settings file and preset folder, the language file and
// the program's own path into one environment for the window logic.
TGeneratorEnvironment EnvironmentOf(const IRegistry& registry, IModuleLoader& loader, IGuiQueue& queue) {
    const TFolders& folders = Folders();
    TGeneratorEnvironment environment{
        TAsioHostEnvironment{registry, loader, queue, TDriverSearchFolders{ProgramDriverFolder(), SystemLibraryFolder()}},
        TSettingsPlaces{folders.SettingsFilePath(), folders.PresetFolder()},
        folders.LanguageFilePath(),
        QCoreApplication::applicationFilePath().toStdString()};
    return environment;
}

}  // namespace

TProgram::TProgram()
    : FRegistry(TDriverRegistry::ForProgram()), FLoader(std::make_unique<TDlopenModuleLoader>(*FRegistry)) {
    SetDialogs(&FDialogs);
    SetEventPump(&FPump);
}

// FormDestroy runs while the view and window logic still exist. The view goes before the window
// logic it was built on, and the process-wide dialogs and pump are cleared only after both are
// gone.
TProgram::~TProgram() {
    Finish();
    FView.reset();
    FWindow.reset();
    SetEventPump(nullptr);
    SetDialogs(nullptr);
}

void TProgram::Start(bool showSplash) {
    std::unique_ptr<TSplashWindow> splash;
    if (showSplash) {
        splash = std::make_unique<TSplashWindow>();
        splash->SetInfo("Please wait...");
        splash->ShowNow();
    }
    ApplyStyle("Sterling");
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setWindowIcon(ProgramIcon());

    FWindow = std::make_unique<TFmGenerator>(EnvironmentOf(*FRegistry, *FLoader, FGuiQueue));
    FView = std::make_unique<TMainWindow>(*FWindow);
    // The observer is set before MirrorAll and FormCreate, so changes FormCreate makes reach the
    // view.
    FWindow->Controls().Notifier.SetObserver(FView.get());
    FView->MirrorAll();
    FView->RunEvent([this] { FWindow->FormCreate(); }, nullptr, "FormCreate");

    if (splash) splash->close();
    FView->show();
    // The first activation once the window is up and the event loop runs.
    QTimer::singleShot(0, FView.get(), [this] { FView->RunEvent([this] { FWindow->FormActivate(); }, nullptr, "FormActivate"); });
}

void TProgram::Finish() {
    // A second call, such as from the destructor after Run, does nothing; without a window Start
    // never ran, so there is nothing to destroy.
    if (FFinished || !FWindow) return;
    FFinished = true;
    if (FView) FView->hide();
    RunUserEvent([this] { FWindow->FormDestroy(); });
}

int TProgram::Run() {
    // Only when tools/measure-gui asks for it; it watches from before the first paint.
    TSpeedProbe::CreateIfAsked(qApp);
    Start(true);
    const int code = QApplication::exec();
    Finish();
    return code;
}

}  // namespace quenthal::ui
