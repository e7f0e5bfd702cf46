#include "app/GenMain.h"

#include "app/Calibration.h"
#include "app/DeviceChoice.h"
#include "app/FirstStartDevice.h"
#include "app/MasterGainPart.h"
#include "app/NoisePages.h"
#include "app/OutputViews.h"
#include "app/PresetApply.h"
#include "app/PresetList.h"
#include "app/PresetStorage.h"
#include "app/SinePage.h"
#include "app/SquarePage.h"
#include "app/SweepPage.h"
#include "app/Transport.h"
#include "app/ValueEntry.h"
#include "app/WindowExtras.h"
#include "app/WindowSettings.h"
#include "app/Language.h"
#include "app/ViewContract.h"
#include "app/WindowMessages.h"
#include "presets/PresetFile.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace quenthal {

namespace {

// The outer window never gets smaller than this.
constexpr int32_t kMinimumWidth = 700;
constexpr int32_t kMinimumHeight = 410;
constexpr int32_t kMasterSliderTick = 90;

// Value kinds of the ten displays, in their fixed order: 0 frequency, 1 gain, 2 count.
constexpr std::array<uint16_t, 10> kValueDisplayKinds = {0, 1, 0, 1, 2, 0, 0, 1, 1, 1};

// A shutdown step that fails is shown, and the remaining steps still run: the settings, the last
// setting and the release of the generator objects must not depend on each other.
template <typename Step>
void RunShutdownStep(Step step) noexcept {
    RunUserEvent(step);
}

}  // namespace

TFmGenerator::TFmGenerator(const TGeneratorEnvironment& environment)
    : PresetTables(std::make_unique<TPresetTables>()),
      FEnvironment(environment),
      FASIOHost(std::make_unique<TAsioHost>(environment.Host)) {
    // The engine does not clip: the host clips the rendered block before converting it.
    FASIOHost->SetPreventClipping(TPreventClipping::pcDigital);
    FASIOHost->SetOnBufferSwitch32(TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchSine32>(&FCore));
    FASIOHost->OnSampleRateChanged = [this](TCustomAsioHostBasic&) { ASIOHostSampleRateChanged(); };
    // Raised on the GUI thread for a failure nobody called for (a fault in the block, a failed reset).
    FASIOHost->OnError = [](TCustomAsioHostBasic&, const std::string& message) { ShowDefaultErrorDisplay(message); };
    C.Quit1.OnClick = [this] { Quit1Click(); };

    // Each part wires the events of the controls it owns.
    FDeviceChoice = std::make_unique<TDeviceChoice>(*this);
    FTransport = std::make_unique<TTransport>(*this);
    FWindowSettings = std::make_unique<TWindowSettings>(*this);
    FMasterGain = std::make_unique<TMasterGainPart>(*this);
    FSinePage = std::make_unique<TSinePage>(*this);
    FSquarePage = std::make_unique<TSquarePage>(*this);
    FSweepPage = std::make_unique<TSweepPage>(*this);
    FNoisePages = std::make_unique<TNoisePages>(*this);
    FOutputViews = std::make_unique<TOutputViews>(*this);
    FValueEntry = std::make_unique<TValueEntry>(*this);
    FCalibration = std::make_unique<TCalibration>(*this);
    FPresetList = std::make_unique<TPresetList>(*this);
    FPresetApply = std::make_unique<TPresetApply>(*this);
    FPresetStorage = std::make_unique<TPresetStorage>(*this);
    FWindowExtras = std::make_unique<TWindowExtras>(*this);
}

TFmGenerator::~TFmGenerator() {
    // The stream stops before any part or generator object goes: the driver's threads use them.
    try {
        FASIOHost->SetActive(false);
        FASIOHost->CloseDriver();
    } catch (...) {
    }
    FASIOHost->OnSampleRateChanged = nullptr;
    FASIOHost->OnError = nullptr;
}

void TFmGenerator::FormCreate() {
    if (IsGermanUI() && LoadLanguageFile(FEnvironment.stLanguageFile, true)) TranslateComponents(C);
    // The engine lock and its initial values come with the core.
    FCore.BurstFrameCount = 1;
    C.RzSpinBurstSec.SetValue(1);
    C.TbVolumeL.SetRange(0, kMasterSliderMax);
    C.TbVolumeL.SetFrequency(kMasterSliderTick);
    INIRead(false);
    // The core starts with a sweep generator for 44100 Hz; the device choice hands it its rate.
    std::string driver = Settings.stDriverName;
    if (driver.empty()) {
        // A first start has no driver stored: the system's own output when it plays, else the WAV
        // File Writer, so a fresh machine opens a working device without an error box.
        THostDeviceProbe probe(*FASIOHost);
        driver = ChooseFirstStartDevice(FASIOHost->DriverList(), probe);
    }
    LastSettingBlocked = SetASIOInterface(driver);
    FCore.RecreateSweepGen();
    TbVolumeLChange();
    // The window opens no smaller than it may become.
    FormResize();
}

void TFmGenerator::FormActivate() {
    if (FirstActivationDone) return;
    FirstActivationDone = true;

    if (Settings.boSW) {
        const std::string text =
            TranslateText("Important: Incorrectly applied signals can damage your audio equipment (amplifiers, "
                          "speakers, etc.) or your hearing.",
                          321) +
            "\r\n" +
            TranslateText("Observe the input voltage of the equipment, the maximum permissible voltage for speakers, "
                          "and the resulting sound level.  Use of the signal generator is at your own risk.",
                          322);
        if (ShowWindowMessage(TDialogKind::Warning, text, {TDialogButton::Yes, TDialogButton::No}) ==
            TDialogButton::No)
            C.Form.RequestTerminate();  // the switch stays on: the notice comes again next time
        else
            Settings.boSW = false;
    }
    if (!LastSettingBlocked) ReStoreLastGeneratorSetting();
    C.RzPageControl1.SetActivePageIndex(Settings.bSignalPage);
    SetStyle(true);
    // A preset file that cannot be read ends the activation here; its error reaches the error display.
    if (LoadPresetFile(Settings.stPresetFile, PresetTables->PresetTable)) INIRead(true);
    ZeigeSpeichertasten();
    RzPageControl1PageChange();
    RebuildSineListColumns();
    C.RadioGroup1.SetItemIndex(Settings.iPreSetFilter);
}

void TFmGenerator::FormResize() {
    const TFormModel& form = C.Form;
    if (form.Width() >= kMinimumWidth && form.Height() >= kMinimumHeight) return;
    C.Form.SetBounds(form.Left(), form.Top(), std::max(form.Width(), kMinimumWidth),
                     std::max(form.Height(), kMinimumHeight));
}

void TFmGenerator::FormKeyUp(uint16_t key) {
    const auto displays = C.ValueDisplays();
    for (size_t number = 0; number < displays.size(); ++number)
        DisplayKeyInput(*displays[number], key, static_cast<uint16_t>(number * 16 + kValueDisplayKinds[number]));
}

void TFmGenerator::FormClose() {
    // Closed by other means than Quit while playing (or while a cut burst keeps the stream running):
    // stop as Quit does before the generator objects go.
    if (C.sbStart.Down() || FASIOHost->Active()) StartStop(false);
}

void TFmGenerator::Quit1Click() {
    StartStop(false);
    C.Form.RequestClose();
}

void TFmGenerator::FormDestroy() {
    C.GuiTimer.SetEnabled(false);
    // Nothing may render into generator objects that are about to go.
    RunShutdownStep([this] {
        if (FASIOHost->Active()) FASIOHost->SetActive(false);
        FASIOHost->CloseDriver();
    });
    RunShutdownStep([this] {
        Settings.bSignalPage = static_cast<uint8_t>(C.RzPageControl1.ActivePageIndex());
        iniWrite();
    });
    if (!LastSettingBlocked) RunShutdownStep([this] { StoreLastGeneratorSetting(); });
    std::scoped_lock lock(FCore.FCriticalSection);
    FCore.FPinkNoise.clear();
    FCore.FSineOsc.clear();
    FCore.SquareOsc.clear();
}

}  // namespace quenthal
