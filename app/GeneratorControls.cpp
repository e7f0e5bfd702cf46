/*
 * Sets the window's design-time state once every control model has been built, and hands out
 * ordered views of those models. The constructor picks the starting page, the radio pairing, the
 * first selections and what stays hidden. ValueDisplays and ValueDisplaySpins are two parallel
 * arrays where index i of one pairs with index i of the other. AllControls lists every component
 * in one fixed order, and TranslatableComponents gives that same list as translatable components.
 */
#include "app/GeneratorControls.h"

namespace quenthal {

TGeneratorControls::TGeneratorControls() {
    Form.SetBounds(379, 376, 710, 360);
    // The sine page is the last of the five pages (index 4), yet the window opens on it.
    RzPageControl1.SetActivePage(tsSine1);
    // Each radio button is given the same two-member group before either one is checked.
    RbRectangle.SetGroup({&RbRectangle, &RbTriangle});
    RbTriangle.SetGroup({&RbRectangle, &RbTriangle});
    RbRectangle.SetChecked(true);
    // Index 1 of {"Group", "List", "Detail"} starts the preset view on "List".
    RadioGroup1.SetItemIndex(1);
    // Index 0 selects output "1" here and sine "1" on the next line, so both lists start on their
    // first row.
    CbChannelSine.SetItemIndex(0);
    CbSine.SetItemIndex(0);
    cbchannelSquare.SetItemIndex(0);
    // The selectors and their label are never shown; they only hold the selection.
    CbChannelSine.SetVisible(false);
    CbSine.SetVisible(false);
    cbchannelSquare.SetVisible(false);
    LbNoChannelSine.SetVisible(false);
    // This matches the "1" that RzLEDBurstSec shows at design time.
    RzSpinBurstSec.SetValue(1);
}

// Index 4 pairs RzLEDBurstSec with RzSpinBurstSec in the array below. The four frequency displays
// (0, 2, 5, 6) have no spin buttons.
std::array<TLedDisplayModel*, 10> TGeneratorControls::ValueDisplays() {
    return {&EdFrequency,          &EdSineGain,          &EDSquareFrequenz, &EdSquareGain,     &RzLEDBurstSec,
            &EDSweepFrequenzStart, &EDSweepFrequenzStop, &EDSweepGain,      &SePinkNoiseGain2, &SeWhiteNoiseGain2};
}

std::array<TSpinButtonsModel*, 10> TGeneratorControls::ValueDisplaySpins() {
    return {nullptr, &RzSpinSineGain, nullptr, &RzSpinSquareGain, &RzSpinBurstSec,
            nullptr, nullptr,         &RzSpinSweepGain, &RzSpinSePinkNoiseGain2, &RzSpinSeWhiteNoiseGain2};
}

// Each menu parent comes right before its own items, for example File1 before CalibrateOut1 to
// Quit1. MainMenu is not listed, but every item in it is.
std::vector<TControl*> TGeneratorControls::AllControls() {
    return {&Form,
            &File1, &CalibrateOut1, &Load1, &Saveas1, &Quit1, &Signal1, &Signal_copy, &Paste1, &Style1, &ACUnit1,
            &Hilfe1, &Help1, &Info1,
            &Label3, &DriverCombo, &Label7, &cbSampleRates, &Label8, &lbChannelsOut, &lbASIOControl, &spASIOControl,
            &sbStart, &ProgressBar1, &StatusBar1, &GuiTimer,
            &TbVolumeL, &RzLEDMasterGainL, &sbMuteL,
            &tsWhite1, &tsPink1, &tsSweep1, &tsREct1, &tsSine1, &RzPageControl1,
            &GbParameterSine, &EdFrequency, &EdSineGain, &RzSpinSineGain, &spSineGainOff, &sbSineMuteAll,
            &CbIdenticalChannelsSine, &LbSineCount, &SeSineCount, &CbTimeLimit, &RzLEDBurstSec, &RzSpinBurstSec,
            &lb_timelimit_ms, &ListViewOutSine, &CbChannelSine, &CbSine, &LbNoChannelSine,
            &EDSquareFrequenz, &EdSquareGain, &RzSpinSquareGain, &rect_tbratio, &lbRatio, &CbIdenticalChannelsSqaure,
            &ListViewOutSquare, &cbchannelSquare,
            &EDSweepFrequenzStart, &EDSweepFrequenzStop, &EDSweepGain, &RzSpinSweepGain, &trSweepDurationSec,
            &lbSweepDuration, &cbSweepLoop,
            &SePinkNoiseGain2, &RzSpinSePinkNoiseGain2,
            &SeWhiteNoiseGain2, &RzSpinSeWhiteNoiseGain2, &RbRectangle, &RbTriangle,
            &rzListViewSpeichertasten, &sbSaveMemoryKeys, &sbClearMemoryKeys, &RadioGroup1, &TimerGUIHelper};
}

std::vector<ITranslatableComponent*> TGeneratorControls::TranslatableComponents() {
    std::vector<ITranslatableComponent*> components;
    // Each TControl pointer converts to its ITranslatableComponent base, so this list keeps the
    // order of AllControls.
    for (TControl* control : AllControls()) components.push_back(control);
    return components;
}

}  // namespace quenthal
