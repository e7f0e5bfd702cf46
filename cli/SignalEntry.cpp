#include "cli/SignalEntry.h"

#include <cmath>
#include <string>

namespace quenthal::cli {

namespace {

// A gain is typed as its attenuation: the digits without the minus sign. The display's check at
// Enter takes whole dB only, so a gain with decimals goes in as the display's text and its apply
// step, as value entry does after Enter.
void EnterGain(TCliWindow& w, TLedDisplayModel& display, const TNumber& gainDb, void (TFmGenerator::*apply)()) {
    if (gainDb.Whole()) {
        w.TypeIntoDisplay(display, gainDb.stText[0] == '-' ? gainDb.stText.substr(1) : gainDb.stText);
    } else {
        w.EnterIntoDisplay(display, gainDb.stText, apply);
    }
}

// A decimal point has no key: its text stands in the display in edit mode as if typed, then Enter
// runs the display's checks (10 Hz to half the sample rate) and applies it.
void EnterFrequency(TCliWindow& w, TLedDisplayModel& display, const TNumber& frequency) {
    if (frequency.Whole()) {
        w.TypeIntoDisplay(display, frequency.stText);
    } else {
        w.TypeTextIntoDisplay(display, frequency.stText);
    }
}

void SelectIndex(TCliWindow& w, TComboBoxModel& box, int32_t index) {
    w.Run([&box, index] { box.UserSelect(index); });
}

void EnterSineTones(TCliWindow& w, const std::vector<TSineTone>& tones) {
    auto& c = w.C();
    for (size_t k = 0; k < tones.size(); ++k) {
        SelectIndex(w, c.CbSine, static_cast<int32_t>(k));
        EnterFrequency(w, c.EdFrequency, tones[k].Frequency);
        EnterGain(w, c.EdSineGain, tones[k].GainDb, &TFmGenerator::EdSineGain2Change);
    }
}

void EnterSines(TCliWindow& w, const TSignal& signal) {
    auto& c = w.C();
    w.SelectPage(c.tsSine1);
    w.Run([&] { c.SeSineCount.UserSetValue(signal.SinesPerOutput()); });
    // "Reset": every sine of every output at 1000 Hz and -100 dBFS, burst off.
    w.Run([&] { c.sbSineMuteAll.UserClick(); });
    for (const auto& output : signal.Sines) {
        if (output.iOutput == 0) {
            // "All Out1" while typing sets the sine on every output; off again, so each output
            // keeps its own sines (and later groups override single outputs).
            w.SetChecked(c.CbIdenticalChannelsSine, true);
            SelectIndex(w, c.CbChannelSine, 0);
            EnterSineTones(w, output.Tones);
            w.SetChecked(c.CbIdenticalChannelsSine, false);
        } else {
            SelectIndex(w, c.CbChannelSine, output.iOutput - 1);
            EnterSineTones(w, output.Tones);
        }
    }
    SelectIndex(w, c.CbChannelSine, 0);
    SelectIndex(w, c.CbSine, 0);
}

void EnterSquareValues(TCliWindow& w, const TSquareOutput& square) {
    auto& c = w.C();
    EnterFrequency(w, c.EDSquareFrequenz, square.Frequency);
    EnterGain(w, c.EdSquareGain, square.GainDb, &TFmGenerator::EdSquareGain2Change);
    w.Run([&] { c.rect_tbratio.UserSetPosition(square.iRatioPercent); });
}

void MuteAllSquares(TCliWindow& w) {
    auto& c = w.C();
    w.SetChecked(c.CbIdenticalChannelsSqaure, true);
    SelectIndex(w, c.cbchannelSquare, 0);
    w.TypeIntoDisplay(c.EdSquareGain, "100");
    w.SetChecked(c.CbIdenticalChannelsSqaure, false);
}

void EnterSquares(TCliWindow& w, const TSignal& signal) {
    auto& c = w.C();
    w.SelectPage(c.tsREct1);
    MuteAllSquares(w);
    for (const auto& square : signal.Squares) {
        if (square.iOutput == 0) {
            w.SetChecked(c.CbIdenticalChannelsSqaure, true);
            SelectIndex(w, c.cbchannelSquare, 0);
            EnterFrequency(w, c.EDSquareFrequenz, square.Frequency);
            EnterGain(w, c.EdSquareGain, square.GainDb, &TFmGenerator::EdSquareGain2Change);
            w.SetChecked(c.CbIdenticalChannelsSqaure, false);
            // The ratio slider sets the selected output only, also with "All Out1" on.
            for (int32_t output = 0; output < OutputCount(w); ++output) {
                SelectIndex(w, c.cbchannelSquare, output);
                w.Run([&] { c.rect_tbratio.UserSetPosition(square.iRatioPercent); });
            }
        } else {
            SelectIndex(w, c.cbchannelSquare, square.iOutput - 1);
            EnterSquareValues(w, square);
        }
    }
    SelectIndex(w, c.cbchannelSquare, 0);
}

// Typed so that the page's own check (start below stop) never has to move either value.
void EnterSweep(TCliWindow& w, const TSweepSetting& sweep) {
    auto& c = w.C();
    w.SelectPage(c.tsSweep1);
    const std::string start = std::to_string(sweep.iStart), stop = std::to_string(sweep.iStop);
    const double shownStop = std::atof(c.EDSweepFrequenzStop.Caption().c_str());
    if (sweep.iStart < shownStop) {
        w.TypeIntoDisplay(c.EDSweepFrequenzStart, start);
        w.TypeIntoDisplay(c.EDSweepFrequenzStop, stop);
    } else {
        w.TypeIntoDisplay(c.EDSweepFrequenzStop, stop);
        w.TypeIntoDisplay(c.EDSweepFrequenzStart, start);
    }
    EnterGain(w, c.EDSweepGain, sweep.GainDb, &TFmGenerator::EdGainSweepChange);
    w.Run([&] { c.trSweepDurationSec.UserSetPosition(sweep.iSeconds); });
    w.SetChecked(c.cbSweepLoop, sweep.boLoop);
}

void EnterPreset(TCliWindow& w, int32_t key) {
    auto& list = w.C().rzListViewSpeichertasten;
    // A double-click applies the key while neither "Save" nor "Clear" is down.
    if (w.C().sbSaveMemoryKeys.Down()) w.Run([&] { w.C().sbSaveMemoryKeys.UserClick(); });
    if (w.C().sbClearMemoryKeys.Down()) w.Run([&] { w.C().sbClearMemoryKeys.UserClick(); });
    w.Run([&] { list.UserSelectItem(key - 1); });
    w.Run([&] { list.UserDblClick(); });
}

}  // namespace

int32_t OutputCount(TCliWindow& window) {
    return static_cast<int32_t>(window.C().CbChannelSine.Items().size());
}

void EnterSignal(TCliWindow& w, const TSignal& signal) {
    auto& c = w.C();
    switch (signal.Kind) {
        case TSignalKind::Preset: EnterPreset(w, signal.iPresetKey); break;
        case TSignalKind::Sine: EnterSines(w, signal); break;
        case TSignalKind::Square: EnterSquares(w, signal); break;
        case TSignalKind::Sweep: EnterSweep(w, signal.Sweep); break;
        case TSignalKind::Pink:
            w.SelectPage(c.tsPink1);
            EnterGain(w, c.SePinkNoiseGain2, signal.NoiseGainDb, &TFmGenerator::SePinkNoiseGainChange);
            break;
        case TSignalKind::White:
            w.SelectPage(c.tsWhite1);
            w.Run([&] { (signal.boTriangular ? c.RbTriangle : c.RbRectangle).UserClick(); });
            EnterGain(w, c.SeWhiteNoiseGain2, signal.NoiseGainDb, &TFmGenerator::SeWhiteNoiseGainChange);
            break;
        case TSignalKind::None: break;
    }
    if (signal.BurstFrames) {
        w.SetChecked(c.CbTimeLimit, true);
        w.TypeIntoDisplay(c.RzLEDBurstSec, std::to_string(*signal.BurstFrames));
    }
    if (signal.MasterDb) {
        // Tenths of a dB of attenuation, the slider's steps.
        const auto position = static_cast<int32_t>(std::nearbyint(-signal.MasterDb->dValue * 10));
        w.Run([&] { c.TbVolumeL.UserSetPosition(position); });
    }
}

void EnterSignalOnOneOutput(TCliWindow& w, const TSignal& signal, int32_t output) {
    TSignal one = signal;
    if (signal.Kind == TSignalKind::Sine && !one.Sines.empty()) one.Sines[0].iOutput = output;
    if (signal.Kind == TSignalKind::Square && !one.Squares.empty()) one.Squares[0].iOutput = output;
    one.MasterDb.reset();
    one.BurstFrames.reset();
    EnterSignal(w, one);
}

}  // namespace quenthal::cli
