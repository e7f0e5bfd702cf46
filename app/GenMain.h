#pragma once
// TFmGenerator: the main window's logic, without a display. It owns the control models, the engine,
// the ASIO host and the preset tables, and keeps every handler that a view or a timer calls. The
// behaviour lives in small parts (device choice, transport, the signal pages, output views, value
// entry, calibration, presets); the methods here are the window's entry points and hand over to them.
//
// Threads: everything here runs on the GUI thread, except the renderers (engine) and
// ASIOHostSampleRateChanged, which the host may raise on a driver thread.
//
// A view needs only app/ViewContract.h.

#include "app/GeneratorControls.h"
#include "asio/AsioHost.h"
#include "engine/GeneratorCore.h"
#include "presets/Speichertasten.h"
#include "settings/SettingsFlow.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quenthal {

class TDeviceChoice;
class TTransport;
class TWindowSettings;
class TMasterGainPart;
class TSinePage;
class TSquarePage;
class TSweepPage;
class TNoisePages;
class TOutputViews;
class TValueEntry;
class TCalibration;
class TPresetList;
class TPresetApply;
class TPresetStorage;
class TWindowExtras;

// What the window needs from the machine. The referenced objects must outlive the window. Dialogs,
// clock and event pump are the process's (platform/Dialogs.h, platform/Clock.h).
struct TGeneratorEnvironment {
    TAsioHostEnvironment Host;
    TSettingsPlaces Places;      // Qth.ini and the preset folder
    std::string stLanguageFile;  // Qth_DE.txt, read on a German system
    std::string stProgramFile;   // the running program, for the version in the Info box
};

// Virtual-key codes that reach FormKeyUp.
namespace VirtualKey {
inline constexpr uint16_t Back = 8;
inline constexpr uint16_t Return = 13;
inline constexpr uint16_t Escape = 27;
inline constexpr uint16_t Delete = 46;
inline constexpr uint16_t Digit0 = 48;     // to 57
inline constexpr uint16_t Numpad0 = 96;    // to 105
}  // namespace VirtualKey

class TFmGenerator {
public:
    explicit TFmGenerator(const TGeneratorEnvironment& environment);
    ~TFmGenerator();
    TFmGenerator(const TFmGenerator&) = delete;
    TFmGenerator& operator=(const TFmGenerator&) = delete;

    TGeneratorControls& Controls() { return C; }
    TGeneratorCore& Core() { return FCore; }
    TAsioHost& ASIOHost() { return *FASIOHost; }
    const TGeneratorEnvironment& Environment() const { return FEnvironment; }

    // ---- Lifecycle (a view calls these; TWindowSettings and the transport do the work) ----
    void FormCreate();
    // Runs the first-activation steps once; later calls do nothing.
    void FormActivate();
    void FormResize();
    void FormKeyUp(uint16_t key);
    // The window is being closed by other means than Quit: stops the output first.
    void FormClose();
    void FormDestroy();
    void Quit1Click();

    // ---- Device choice ----
    bool SetASIOInterface(const std::string& stASIODriver);
    bool FillSampleRates();
    void DriverComboChange();
    void SetSampleRate(uint8_t bCBIndex);
    void cbSampleRatesChange();
    // May run on a driver thread: takes the engine lock, hands the label refresh to the GUI thread.
    void ASIOHostSampleRateChanged();
    void ShowASIOBufferundBurstlaenge();
    void spASIOControlClick();

    // ---- Transport ----
    void StartStop(bool boStart);
    void sbStartClick();
    void GuiTimerTimer();
    void RzPageControl1PageChange();

    // ---- Settings file ----
    void INIRead(bool boCreateManualSpeichertasten);
    void iniWrite();

    // ---- Master gain and the sine page ----
    void TbVolumeLChange();
    void sbMuteLClick();
    void CbIdenticalChannelsSineClick();
    void SeSineCountChange();
    void EdFrequency2Change();
    void EdSineGain2Change();
    void spSineGainOffClick();
    void sbSineMuteAllClick();
    void CbTimeLimitClick();

    // ---- Square page ----
    void EdSquareFrequency2Change();
    void EdSquareGain2Change();
    void rect_tbratioChange();
    void CbIdenticalChannelsSqaureClick();

    // ---- Sweep page ----
    void EdStartFreqChange();
    void EdEndFreqChange();
    void EdGainSweepChange();
    void trSweepDurationSecChange();
    void cbSweepLoopClick();
    void CbChannelSweepChange();

    // ---- Noise pages ----
    void SeWhiteNoiseGainChange();
    void SePinkNoiseGainChange();
    void RbRectangleClick();
    void RbTriangleClick();

    // ---- Output views ----
    void RebuildSineListColumns();
    void ShowSineSquareActiveChannel();
    void CbSineChannelChange();
    void cbchannelSquareChange();
    void ListViewOutSineMouseDown(int32_t x, int32_t y, bool boDoubleClick);
    void ListViewOutSquareMouseDown(int32_t x, int32_t y, bool boDoubleClick);
    void ListViewOutSineDblClick();
    void ListViewOutSquareDblClick();
    // The engine rebuilds its objects without touching controls; the device choice runs these after
    // ChannelCountChanged (the "All Out1" switch shows only with more than one output) and after
    // SineCountChanged (the sine selector is refilled with "1" to the sine count).
    void ChannelCountChangedView();
    void SineCountChangedView();

    // ---- Value entry ----
    void ToggleDisplayEdit(TLedDisplayModel& display);
    void DisplayKeyInput(TLedDisplayModel& display, uint16_t key, uint16_t editCode);

    // ---- Calibration and level units ----
    void CalibrateOut1Click();
    void ACUnit1Click();
    void ShowAllOutsmV(int32_t bEinheit);

    // ---- Presets ----
    void ZeigeSpeichertasten();
    void LadeSignalAusSpeichertaste(uint8_t bIndex, const tSpeichertasten& keys);
    void rzListViewSpeichertastenDblClick();
    void rzListViewSpeichertastenSelectItem(int32_t item, bool selected);
    void rzListViewSpeichertastenEdited(int32_t item, const std::string& text);
    void RadioGroup1Click();
    void TimerGUIHelperTimer();
    void Signal_copyClick();
    void Paste1Click();
    void Load1Click();
    void Saveas1Click();
    void StoreLastGeneratorSetting();
    void ReStoreLastGeneratorSetting();

    // ---- Styles, information, help ----
    void SetStyle(bool boOnlySet);
    void Style1Click();
    void Info1Click();
    void Help1Click();

    // ---- Window state shared by the parts (the form's fields) ----
    TQthSettings Settings;             // what Qth.ini holds while the program runs
    bool LastSettingBlocked = true;    // the last device choice failed: no last-setting store/restore
    bool FirstActivationDone = false;
    int32_t PresetSampleRate = 0;      // the sample rate that limits preset frequencies
    std::unique_ptr<TPresetTables> PresetTables;

private:
    void WireEvents();

    TGeneratorEnvironment FEnvironment;
    TGeneratorControls C;
    TGeneratorCore FCore;
    std::unique_ptr<TAsioHost> FASIOHost;

    std::unique_ptr<TDeviceChoice> FDeviceChoice;
    std::unique_ptr<TTransport> FTransport;
    std::unique_ptr<TWindowSettings> FWindowSettings;
    std::unique_ptr<TMasterGainPart> FMasterGain;
    std::unique_ptr<TSinePage> FSinePage;
    std::unique_ptr<TSquarePage> FSquarePage;
    std::unique_ptr<TSweepPage> FSweepPage;
    std::unique_ptr<TNoisePages> FNoisePages;
    std::unique_ptr<TOutputViews> FOutputViews;
    std::unique_ptr<TValueEntry> FValueEntry;
    std::unique_ptr<TCalibration> FCalibration;
    std::unique_ptr<TPresetList> FPresetList;
    std::unique_ptr<TPresetApply> FPresetApply;
    std::unique_ptr<TPresetStorage> FPresetStorage;
    std::unique_ptr<TWindowExtras> FWindowExtras;
};

}  // namespace quenthal
