#pragma once
// The main window's design: every control it has, with its name, tag, caption and design state. The
// window's parts read and write these models; a view lays them out and mirrors them. Nothing here
// behaves: the handlers are wired by TFmGenerator.

#include "app/Controls.h"

#include <array>
#include <vector>

namespace quenthal {

class TGeneratorControls : public IComponentOwner {
public:
    TGeneratorControls();
    TGeneratorControls(const TGeneratorControls&) = delete;
    TGeneratorControls& operator=(const TGeneratorControls&) = delete;

    // Every change of any control below reaches this notifier's observer (the view).
    TControlNotifier Notifier;

    TFormModel Form{Notifier, "FmGenerator", "Quenthal"};

    // ---- Menu: File, Signal, Style, AC Unit, Help ----
    TMenuItemModel CalibrateOut1{Notifier, "CalibrateOut1", "Calibrate Output", 201};
    TMenuItemModel Load1{Notifier, "Load1", "Preset Load...", 202};
    TMenuItemModel Saveas1{Notifier, "Saveas1", "Preset Save as...", 203};
    TMenuItemModel Quit1{Notifier, "Quit1", "Quit", 204};
    TMenuItemModel File1{Notifier, "File1", "File", 200, {&CalibrateOut1, &Load1, &Saveas1, &Quit1}};
    TMenuItemModel Signal_copy{Notifier, "Signal_copy", "Out Copy", 211};
    TMenuItemModel Paste1{Notifier, "Paste1", "Out Paste", 212};
    TMenuItemModel Signal1{Notifier, "Signal1", "Signal", 210, {&Signal_copy, &Paste1}};
    TMenuItemModel Style1{Notifier, "Style1", "Style", 220};
    TMenuItemModel ACUnit1{Notifier, "ACUnit1", "AC Unit", 230};
    TMenuItemModel Help1{Notifier, "Help1", "Help Web", 241};
    TMenuItemModel Info1{Notifier, "Info1", "Info", 0};
    TMenuItemModel Hilfe1{Notifier, "Hilfe1", "Help", 240, {&Help1, &Info1}};
    // The menu bar, left to right.
    std::vector<TMenuItemModel*> MainMenu{&File1, &Signal1, &Style1, &ACUnit1, &Hilfe1};

    // ---- Footer: audio interface, transport, status ----
    TLabelModel Label3{Notifier, "Label3", "Audio Interface", 102};
    TComboBoxModel DriverCombo{Notifier, "DriverCombo", false};
    TLabelModel Label7{Notifier, "Label7", "Sample rate", 111};
    TComboBoxModel cbSampleRates{Notifier, "cbSampleRates", true, {"44100", "48000", "96000", "192000"}, "?"};
    TLabelModel Label8{Notifier, "Label8", "Outputs", 101};
    TLabelModel lbChannelsOut{Notifier, "lbChannelsOut", "?"};
    TLabelModel lbASIOControl{Notifier, "lbASIOControl", "ASIO Control"};
    TButtonModel spASIOControl{Notifier, "spASIOControl", "ASIO Control", 103};
    TButtonModel sbStart{Notifier, "sbStart", "Start", 0, true};
    TProgressBarModel ProgressBar1{Notifier, "ProgressBar1", 0, 100};
    TStatusBarModel StatusBar1{Notifier, "StatusBar1", 3};
    TTimerModel GuiTimer{Notifier, "GuiTimer", 100, false};

    // ---- Master gain ----
    TTrackBarModel TbVolumeL{Notifier, "TbVolumeL", 0, 900, 0, 90, true};
    TLedDisplayModel RzLEDMasterGainL{Notifier, "RzLEDMasterGainL", "0.0"};
    TButtonModel sbMuteL{Notifier, "sbMuteL", "Mute", 0, true};

    // ---- Signal pages, in page-index order: 0 white, 1 pink, 2 sweep, 3 square, 4 sine ----
    TTabSheetModel tsWhite1{Notifier, "tsWhite1", "White", 124};
    TTabSheetModel tsPink1{Notifier, "tsPink1", "Pink", 123};
    TTabSheetModel tsSweep1{Notifier, "tsSweep1", "Sweep", 122};
    TTabSheetModel tsREct1{Notifier, "tsREct1", "Square", 121};
    TTabSheetModel tsSine1{Notifier, "tsSine1", "Sine", 120};
    TPageControlModel RzPageControl1{Notifier, "RzPageControl1", {&tsWhite1, &tsPink1, &tsSweep1, &tsREct1, &tsSine1}};

    // Sine page.
    TGroupBoxModel GbParameterSine{Notifier, "GbParameterSine", "Out: 1, Sine: 1"};
    TLedDisplayModel EdFrequency{Notifier, "EdFrequency", "20000"};
    TLedDisplayModel EdSineGain{Notifier, "EdSineGain", "-100"};
    TSpinButtonsModel RzSpinSineGain{Notifier, "RzSpinSineGain"};
    TButtonModel spSineGainOff{Notifier, "spSineGainOff", "Off"};
    TButtonModel sbSineMuteAll{Notifier, "sbSineMuteAll", "Reset"};
    TCheckBoxModel CbIdenticalChannelsSine{Notifier, "CbIdenticalChannelsSine", "All Out1", 105};
    TLabelModel LbSineCount{Notifier, "LbSineCount", "Sines per outputs:", 106};
    TSpinEditModel SeSineCount{Notifier, "SeSineCount", 1, 3, 1};
    TCheckBoxModel CbTimeLimit{Notifier, "CbTimeLimit", "Burst: Frame count", 107};
    TLedDisplayModel RzLEDBurstSec{Notifier, "RzLEDBurstSec", "1"};
    TSpinButtonsModel RzSpinBurstSec{Notifier, "RzSpinBurstSec"};
    TLabelModel lb_timelimit_ms{Notifier, "lb_timelimit_ms", "ms"};
    TListViewModel ListViewOutSine{Notifier, "ListViewOutSine", TListViewModel::TViewStyle::vsReport};
    // Hidden selectors of the output views.
    TComboBoxModel CbChannelSine{Notifier, "CbChannelSine", false, {"1", "2", "3", "4", "5", "6", "7", "8"}};
    TComboBoxModel CbSine{Notifier, "CbSine", false, {"1"}};
    TLabelModel LbNoChannelSine{Notifier, "LbNoChannelSine", "Out"};

    // Square page.
    TLedDisplayModel EDSquareFrequenz{Notifier, "EDSquareFrequenz", "1000"};
    TLedDisplayModel EdSquareGain{Notifier, "EdSquareGain", "0"};
    TSpinButtonsModel RzSpinSquareGain{Notifier, "RzSpinSquareGain"};
    TTrackBarModel rect_tbratio{Notifier, "rect_tbratio", 5, 95, 50, 5};
    TLabelModel lbRatio{Notifier, "lbRatio", "0      Ratio     95"};
    TCheckBoxModel CbIdenticalChannelsSqaure{Notifier, "CbIdenticalChannelsSqaure", "All Out1", 105};
    TListViewModel ListViewOutSquare{Notifier, "ListViewOutSquare", TListViewModel::TViewStyle::vsReport};
    TComboBoxModel cbchannelSquare{Notifier, "cbchannelSquare", false, {"1", "2", "3", "4", "5", "6", "7", "8"}};

    // Sweep page.
    TLedDisplayModel EDSweepFrequenzStart{Notifier, "EDSweepFrequenzStart", "20"};
    TLedDisplayModel EDSweepFrequenzStop{Notifier, "EDSweepFrequenzStop", "20000"};
    TLedDisplayModel EDSweepGain{Notifier, "EDSweepGain", "-6"};
    TSpinButtonsModel RzSpinSweepGain{Notifier, "RzSpinSweepGain"};
    TTrackBarModel trSweepDurationSec{Notifier, "trSweepDurationSec", 1, 30, 5, 2};
    TLabelModel lbSweepDuration{Notifier, "lbSweepDuration", "t=5s"};
    TCheckBoxModel cbSweepLoop{Notifier, "cbSweepLoop", "Active"};

    // Pink page.
    TLedDisplayModel SePinkNoiseGain2{Notifier, "SePinkNoiseGain2", "-6dB"};
    TSpinButtonsModel RzSpinSePinkNoiseGain2{Notifier, "RzSpinSePinkNoiseGain2"};

    // White page.
    TLedDisplayModel SeWhiteNoiseGain2{Notifier, "SeWhiteNoiseGain2", "-6"};
    TSpinButtonsModel RzSpinSeWhiteNoiseGain2{Notifier, "RzSpinSeWhiteNoiseGain2"};
    TRadioButtonModel RbRectangle{Notifier, "RbRectangle", "Rectangle"};
    TRadioButtonModel RbTriangle{Notifier, "RbTriangle", "Triangle"};

    // ---- Presets ----
    TListViewModel rzListViewSpeichertasten{Notifier, "rzListViewSpeichertasten", TListViewModel::TViewStyle::vsList,
                                            true, true};
    TButtonModel sbSaveMemoryKeys{Notifier, "sbSaveMemoryKeys", "Save", 108, true};
    TButtonModel sbClearMemoryKeys{Notifier, "sbClearMemoryKeys", "Clear", 109, true};
    TRadioGroupModel RadioGroup1{Notifier, "RadioGroup1", "Preset view", 104, {"Group", "List", "Detail"}, 3};
    TTimerModel TimerGUIHelper{Notifier, "TimerGUIHelper", 255, false};

    // The ten editable value displays in their fixed order (number 0 to 9) and the spin buttons
    // beside each (nullptr where a display has none).
    std::array<TLedDisplayModel*, 10> ValueDisplays();
    std::array<TSpinButtonsModel*, 10> ValueDisplaySpins();

    // Every control in the window's component order (menus first, then as declared above).
    std::vector<TControl*> AllControls();
    std::vector<ITranslatableComponent*> TranslatableComponents() override;
};

}  // namespace quenthal
