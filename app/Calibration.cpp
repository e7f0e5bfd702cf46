/*
 * Calibrates the generator's output level against a voltage the user measured, and shows each
 * output's level in the status bar's level panel in the chosen unit. The constructor binds two
 * buttons to the window's forwarding methods, which pass the calls on to the window's
 * FCalibration. A calibration stores a reference gain and the entered millivolts in the window's
 * settings. ShowAllOutsmV then turns the gains on the active page into level text through
 * FormatOutputLevel, and both click handlers end by calling it.
 */
#include "app/Calibration.h"

#include "app/DisplayNumbers.h"
#include "app/GenMain.h"
#include "app/Language.h"
#include "app/OutputLevelText.h"
#include "engine/DspGain.h"
#include "platform/Dialogs.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenthal {

namespace {
constexpr size_t kLevelPanel = 2;  // the status bar's third panel
}  // namespace

TCalibration::TCalibration(TFmGenerator& window) : G(window) {
    auto& c = G.Controls();
    c.CalibrateOut1.OnClick = [this] { G.CalibrateOut1Click(); };
    c.ACUnit1.OnClick = [this] { G.ACUnit1Click(); };
}

void TCalibration::CalibrateOut1Click() {
    auto& c = G.Controls();
    const auto entry = Dialogs().InputBox(TInputBox{TranslateText("Measure 50Hz sine AC voltage at OUT1", 313),
                                                    TranslateText("Input mV", 314), ""});
    // The reference is the selected sine as its display shows it, times the master gain.
    const std::string gainText = c.EdSineGain.Caption();
    const auto db = DisplayNumber(gainText);
    // An unreadable gain caption throws here, before any setting is changed, so the stored
    // calibration stays as it was.
    if (!db) throw std::invalid_argument("'" + gainText + "' is not a valid floating point value");
    // The reference gain is stored even when the entry checked next is rejected.
    G.Settings.fCalGain = static_cast<float>(G.Core().FMainGainL.load() * DbToGain(*db));

    // When the box returns no entry, this counts as unusable, the same as text that is not a
    // number.
    const auto millivolts = entry ? DisplayNumber(*entry) : std::nullopt;
    // Single precision is what the settings hold; a voltage beyond it is no usable entry either.
    if (millivolts && std::isfinite(static_cast<float>(*millivolts))) {
        G.Settings.fCalmV = static_cast<float>(*millivolts);
    } else {
        TMessageBox box;
        box.Kind = TDialogKind::Warning;
        box.stText = TranslateText("Input error! Numeric input needed.", 315);
        box.Buttons = {TDialogButton::Cancel};
        Dialogs().ShowMessage(box);
        // -1 marks the calibration as unset; IsCalibrated then fails and the write below is
        // skipped.
        G.Settings.fCalmV = -1;
    }
    // A zero or negative entry is kept in memory but is not passed to iniWrite.
    if (G.Settings.fCalmV > 0) G.iniWrite();
    // Also after a failed entry: the level line must not go on showing the old calibration.
    G.ShowAllOutsmV(G.Settings.iUnit);
}

void TCalibration::ACUnit1Click() {
    // Steps to the next unit. At luDBu or beyond it wraps to luMilliVolt, so repeated clicks cycle
    // through the units.
    G.Settings.iUnit = G.Settings.iUnit >= luDBu ? luMilliVolt : G.Settings.iUnit + 1;
    G.ShowAllOutsmV(G.Settings.iUnit);
    G.iniWrite();
}

void TCalibration::ShowAllOutsmV(int32_t bEinheit) {
    auto& c = G.Controls();
    auto& core = G.Core();
    // Without sine or square oscillators the function returns at once and the panel keeps its old
    // text.
    if (core.FSineOsc.empty() || core.SquareOsc.empty()) return;
    const TOutputCalibration calibration{G.Settings.fCalGain, G.Settings.fCalmV};
    if (!IsCalibrated(calibration)) {
        c.StatusBar1.SetPanelText(kLevelPanel, TranslateText("Uout in mV not calibrated.", 319));
        return;
    }
    const double master = core.FMainGainL.load();
    std::string text = "Vrms Out ";
    const TTabSheetModel* page = c.RzPageControl1.ActivePage();
    if (page == &c.tsSine1) {
        for (size_t i = 0; i < core.FSineOsc.size(); ++i) {
            std::vector<double> amplitudes;
            for (const TSimpleOscillator64& sine : core.FSineOsc[i]) amplitudes.push_back(sine.Amplitude());
            // FormatOutputLevel gets the group's first amplitude on its own and also the whole
            // list; an empty group passes 0.
            const double first = amplitudes.empty() ? 0.0 : amplitudes.front();
            text += std::to_string(i + 1) + ":" +
                    FormatOutputLevel(bEinheit, TLevelKind::Sine, first, master, calibration, amplitudes) + " ";
        }
    } else if (page == &c.tsREct1) {
        for (size_t i = 0; i < core.SquareOsc.size(); ++i)
            text += std::to_string(i + 1) + ":" +
                    FormatOutputLevel(bEinheit, TLevelKind::Square, core.SquareOsc[i].Gain(), master, calibration) + " ";
    } else if (page == &c.tsSweep1) {
        // Single-output pages get a bare ':' with no output number. A page not listed here leaves
        // only 'Vrms Out ' in the panel, and the pink page does the same while its first generator
        // is absent.
        text += ":" + FormatOutputLevel(bEinheit, TLevelKind::Sweep, core.SweepGen->Amplitude(), master, calibration);
    } else if (page == &c.tsWhite1) {
        text += ":" + FormatOutputLevel(bEinheit, TLevelKind::White, core.FWhiteNoiseGain.load(), master, calibration);
    } else if (page == &c.tsPink1 && !core.FPinkNoise.empty() && core.FPinkNoise[0]) {
        text += ":" + FormatOutputLevel(bEinheit, TLevelKind::Pink, core.FPinkNoise[0]->Amplitude(), master, calibration);
    }
    c.StatusBar1.SetPanelText(kLevelPanel, text);
}

void TFmGenerator::CalibrateOut1Click() { FCalibration->CalibrateOut1Click(); }
void TFmGenerator::ACUnit1Click() { FCalibration->ACUnit1Click(); }
void TFmGenerator::ShowAllOutsmV(int32_t bEinheit) { FCalibration->ShowAllOutsmV(bEinheit); }

}  // namespace quenthal
