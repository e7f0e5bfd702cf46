/*
 * Copies the generator engine's current signal into a memory key, and applies a stored key back to
 * the engine and the window's controls. Each capture first writes the common fields (name, master
 * gain, driver, sample rate). It then writes its kind's oscillator values, for no more outputs
 * than the engine has built, the channel count allows and a key holds. CaptureSignalKind picks the
 * capture for a kind and reads the control values the captures need.
 * TPresetApply::LadeSignalAusSpeichertaste checks a key, stops a running output and dispatches by
 * kind, then calls the window's page-change handler. Stored frequencies pass through
 * LimitedFrequency, which sets FLimited; ReportLimitedOnce turns that into at most one notice per
 * applied key.
 */
#include "app/PresetApply.h"

#include "app/GenMain.h"
#include "app/WindowMessages.h"
#include "app/Language.h"
#include "app/NumberFormats.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace quenthal {

namespace {

// Every capture calls this first, so the name, master gain, driver name and sample rate are
// refreshed whatever the kind.
void WriteCommon(TSpeichertaste& key, const TCaptureCommon& common) {
    key.stTextSpeichertaste = common.stName;
    key.dMasterGain = common.dMasterGain;
    key.stASIOinterface = common.stDriverName;
    key.iASIOSamplerate = common.iSampleRate;
}

// Half to even, held within lo..hi before the conversion so that no value can overflow it.
int32_t RoundWithin(double value, int32_t lo, int32_t hi) {
    // std::nearbyint rounds with the current rounding mode; by default that is to nearest with
    // ties to even, so 2.5 gives 2 and 3.5 gives 4. The negated test also sends NaN to lo, since
    // every comparison with NaN is false. RoundWithin(1e12, 0, 900) gives 900.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= lo)) return lo;
    if (rounded > hi) return hi;
    return static_cast<int32_t>(rounded);
}

// The smallest of the channel count (a negative count counts as 0), the number of built banks and
// the outputs a key can hold. With 8 channels and 4 built banks the result is 4.
int32_t OutputsToCapture(const TGeneratorCore& core, size_t built) {
    return static_cast<int32_t>(std::min<size_t>({static_cast<size_t>(std::max(core.ChannelCount(), 0)), built,
                                                  static_cast<size_t>(kOutputsPerKey)}));
}

}  // namespace

// Every captured output gets the same slot count, even when a bank holds fewer sines; slots past
// the bank's end keep whatever the key held before.
void CaptureSine(TSpeichertaste& key, const TCaptureCommon& common, const TGeneratorCore& core, int32_t sineCount,
                 int32_t burstLength, bool burstOn) {
    WriteCommon(key, common);
    const int32_t outputs = OutputsToCapture(core, core.FSineOsc.size());
    // A count of 0 or less is stored as 1 sine; a count above the key's capacity is stored as
    // kSlotsPerOutput.
    const int32_t slots = std::clamp(sineCount, 1, kSlotsPerOutput);
    key.bArrAnzahlAusgaenge = static_cast<uint8_t>(outputs);
    for (int32_t i = 0; i < outputs; ++i) {
        TOutputSetting& output = key.ArrOutput[static_cast<size_t>(i)];
        output.bSignalKind = SignalKind::Sine;
        output.bSlotCount = static_cast<uint8_t>(slots);
        const auto& bank = core.FSineOsc[static_cast<size_t>(i)];
        for (int32_t j = 0; j < slots && j < static_cast<int32_t>(bank.size()); ++j) {
            TSignalSlot& slot = output.ArrSlot[static_cast<size_t>(j)];
            slot.dFrequency = bank[static_cast<size_t>(j)].Frequency();
            slot.dGain = bank[static_cast<size_t>(j)].Amplitude();
            // The burst length and its switch go into every slot, but ApplySine reads them only
            // from slot 0 of output 0.
            slot.dParam = burstLength;
            slot.iFlag = burstOn ? 1 : 0;
        }
    }
}

// One slot per output; dParam carries the oscillator's ratio, which the preset list shows as a
// percentage.
void CaptureSquare(TSpeichertaste& key, const TCaptureCommon& common, const TGeneratorCore& core) {
    WriteCommon(key, common);
    const int32_t outputs = OutputsToCapture(core, core.SquareOsc.size());
    key.bArrAnzahlAusgaenge = static_cast<uint8_t>(outputs);
    for (int32_t i = 0; i < outputs; ++i) {
        TOutputSetting& output = key.ArrOutput[static_cast<size_t>(i)];
        const TDspSquareOscillator& square = core.SquareOsc[static_cast<size_t>(i)];
        output.bSignalKind = SignalKind::Square;
        output.bSlotCount = 1;
        output.ArrSlot[0].dFrequency = square.Frequency();
        output.ArrSlot[0].dGain = square.Gain();
        output.ArrSlot[0].dParam = square.Ratio();
    }
}

// Only output 0 is written, and the output count is left as it was. Kind and slot count are set
// before the generator check, so without a generator the key becomes a sweep key holding its old
// slot values. The loop switch goes into the key-level iTag, which ApplySweep compares with 1.
void CaptureSweep(TSpeichertaste& key, const TCaptureCommon& common, const TGeneratorCore& core) {
    WriteCommon(key, common);
    TOutputSetting& output = key.ArrOutput[0];
    output.bSignalKind = SignalKind::Sweep;
    output.bSlotCount = 1;
    if (!core.SweepGen) return;
    const TSweepLog& sweep = *core.SweepGen;
    output.ArrSlot[0].dFrequency = sweep.StartFrequenz();
    output.ArrSlot[0].dStopFrequency = sweep.StopFrequenz();
    output.ArrSlot[0].dGain = sweep.Amplitude();
    output.ArrSlot[0].dParam = sweep.Duration();
    key.iTag = sweep.Loop() ? 1 : 0;
}

// Only the first pink-noise source's amplitude is kept; without one the old gain stays in the
// slot.
void CapturePink(TSpeichertaste& key, const TCaptureCommon& common, const TGeneratorCore& core) {
    WriteCommon(key, common);
    TOutputSetting& output = key.ArrOutput[0];
    output.bSignalKind = SignalKind::Pink;
    output.bSlotCount = 1;
    if (!core.FPinkNoise.empty() && core.FPinkNoise[0]) output.ArrSlot[0].dGain = core.FPinkNoise[0]->Amplitude();
}

void CaptureWhite(TSpeichertaste& key, const TCaptureCommon& common, double whiteGainDb) {
    WriteCommon(key, common);
    TOutputSetting& output = key.ArrOutput[0];
    output.bSignalKind = SignalKind::White;
    output.bSlotCount = 1;
    // The dB value becomes a linear gain: −6 dB gives 10^(−0.3), about 0.501. −1000 dB or less is
    // stored as exactly 0, the value that the −1000 fallback in CaptureSignalKind stands for.
    output.ArrSlot[0].dGain = whiteGainDb <= -1000 ? 0.0 : std::pow(10.0, whiteGainDb / 20.0);
}

// An index outside the table is ignored. For a kind that is not one of the five, nothing is
// written, not even the common fields. The common fields are built once, with the master gain
// taken from the left channel.
void CaptureSignalKind(TFmGenerator& window, uint8_t kind, int index, tSpeichertasten& keys, const std::string& name) {
    if (index < 0 || index >= kKeyCount) return;
    TGeneratorControls& C = window.Controls();
    TGeneratorCore& core = window.Core();
    TSpeichertaste& key = keys.ArrSpeichertasten[static_cast<size_t>(index)];
    const TCaptureCommon common{name, core.FMainGainL.load(), window.ASIOHost().DriverName(), core.Samplerate()};
    switch (kind) {
        case SignalKind::Sine:
            CaptureSine(key, common, core, C.SeSineCount.Value(), C.RzSpinBurstSec.Value(), C.CbTimeLimit.Checked());
            break;
        case SignalKind::Square: CaptureSquare(key, common, core); break;
        case SignalKind::Sweep: CaptureSweep(key, common, core); break;
        case SignalKind::Pink: CapturePink(key, common, core); break;
        case SignalKind::White: {
            // The display stands for the white gain; while it holds no number (mid-entry), the
            // engine's gain is what plays.
            const auto shown = ParseFloat(C.SeWhiteNoiseGain2.Caption());
            const double gain = core.FWhiteNoiseGain.load();
            // With no number shown, a linear gain of 0.5 becomes 20·log10(0.5), about −6.02 dB. A
            // gain of 0 or less becomes −1000, which CaptureWhite turns back into 0.
            CaptureWhite(key, common, shown ? *shown : (gain > 0 ? 20.0 * std::log10(gain) : -1000.0));
            break;
        }
        default: break;
    }
}

// The active page is matched by address against each signal page; any other page, or none, counts
// as Free.
uint8_t VisiblePageKind(TFmGenerator& window) {
    TGeneratorControls& C = window.Controls();
    const TTabSheetModel* page = C.RzPageControl1.ActivePage();
    if (page == &C.tsSine1) return SignalKind::Sine;
    if (page == &C.tsREct1) return SignalKind::Square;
    if (page == &C.tsSweep1) return SignalKind::Sweep;
    if (page == &C.tsPink1) return SignalKind::Pink;
    if (page == &C.tsWhite1) return SignalKind::White;
    return SignalKind::Free;
}

// Finiteness must be checked first: a NaN frequency would pass the "< 0" tests, because
// comparisons with NaN are false. Only the outputs and slots the key claims are checked. Pink,
// White and any other kind need nothing beyond finiteness.
bool KeyCanBeApplied(const TSpeichertaste& key) {
    if (!KeyValuesAreFinite(key)) return false;
    const auto& outputs = key.ArrOutput;
    switch (SignalKindOf(key)) {
        case SignalKind::Sine:
            for (int i = 0; i < OutputCountOf(key); ++i)
                for (int j = 0; j < SlotCountOf(key); ++j)
                    if (outputs[static_cast<size_t>(i)].ArrSlot[static_cast<size_t>(j)].dFrequency < 0) return false;
            return true;
        case SignalKind::Square:
            for (int i = 0; i < OutputCountOf(key); ++i)
                if (outputs[static_cast<size_t>(i)].ArrSlot[0].dFrequency < 0) return false;
            return true;
        case SignalKind::Sweep:
            return outputs[0].ArrSlot[0].dFrequency >= 0 && outputs[0].ArrSlot[0].dStopFrequency >= 0;
        default: return true;
    }
}

int32_t MasterSliderPositionForGain(double gain) {
    // A gain of 0 is infinitely attenuated; a negative one is no gain at all: the slider's bottom.
    if (!(gain > 0)) return 900;
    // A gain of 0.5 is 6.0206 dB of attenuation, so the value is 60.206 and the position is 60. A
    // gain of 1 gives 0. A gain above 1 gives a negative value, which is held at 0. A gain of 1e-5
    // gives 1000, which is held at 900.
    return RoundWithin(-20.0 * std::log10(gain) * 10.0, 0, 900);
}

TPresetApply::TPresetApply(TFmGenerator& window) : G(window) {}

// With a preset sample rate of 48000, half is 24000: a stored 30000 becomes 24000 and sets
// FLimited, while 1000 passes unchanged. Negative values pass unchanged; KeyCanBeApplied has
// already refused them and non-finite values.
float TPresetApply::LimitedFrequency(double stored) {
    // A value beyond single precision would be infinite there: it is certainly above the limit.
    const float f = stored > FLT_MAX ? INFINITY : static_cast<float>(stored);
    const double half = G.PresetSampleRate / 2.0;
    if (f > half) {
        FLimited = true;
        return static_cast<float>(half);
    }
    return f;
}

// Clearing the flag here means one key shows one notice, even if many sines, or both sweep limits,
// were cut.
void TPresetApply::ReportLimitedOnce() {
    if (!FLimited) return;
    FLimited = false;
    ShowWindowMessage(TDialogKind::Information, TranslateText("Frequency above sample rate limitation adjusted to 50% sample rate limit. "
                                  "Modify Preset setting or increase sample rate.",
                                  401));
}

void TPresetApply::SetMasterSliderFromGain(double gain) {
    // The slider's change handling sets the master gain from the position.
    G.Controls().TbVolumeL.SetPosition(MasterSliderPositionForGain(gain));
}

// The count is set on the control and the engine before any value is written. The loop then reads
// each bank's size as it is after the count change, so it writes only sines that exist.
void TPresetApply::ApplySine(const TSpeichertaste& key) {
    TGeneratorControls& C = G.Controls();
    TGeneratorCore& core = G.Core();
    const int32_t sines = SlotCountOf(key);
    // The control shows at most its own maximum; the engine takes every stored sine.
    C.SeSineCount.SetValue(sines);
    core.SetSineCount(sines);
    core.SineCountChanged();
    // The sine selector follows the new count, so the selection never points past the bank.
    G.SineCountChangedView();

    // The key, the channel count and the built banks all limit the outputs. With none, only the
    // message appears, but the master slider, the page and the burst settings below are still
    // applied.
    const size_t outputs = std::min<size_t>({static_cast<size_t>(OutputCountOf(key)),
                                             static_cast<size_t>(std::max(core.ChannelCount(), 0)),
                                             core.FSineOsc.size()});
    if (outputs == 0) {
        ShowWindowMessage(TDialogKind::Plain, "keys error -1");
    } else {
        for (size_t i = 0; i < outputs; ++i) {
            const size_t built = core.FSineOsc[i].size();
            // Bounded by both the stored sine count and the bank's actual size, since the engine
            // may have built fewer sines than asked for.
            for (size_t j = 0; j < static_cast<size_t>(sines) && j < built; ++j) {
                const TSignalSlot& slot = key.ArrOutput[i].ArrSlot[j];
                core.SetSineFrequency(static_cast<int32_t>(i), static_cast<int32_t>(j), LimitedFrequency(slot.dFrequency));
                core.SetSineAmplitude(static_cast<int32_t>(i), static_cast<int32_t>(j), slot.dGain);
            }
        }
        ReportLimitedOnce();
    }
    SetMasterSliderFromGain(key.dMasterGain);
    C.RzPageControl1.SetActivePage(C.tsSine1);

    // Burst length in driver buffers: the burst controls allow 1 to 99.
    const TSignalSlot& first = key.ArrOutput[0].ArrSlot[0];
    // A stored 2.5 gives 2 (half to even), 0 gives 1 and 150 gives 99. The same value goes to the
    // spinner, its LED caption and the engine's frame count, so all three agree.
    const int32_t burst = RoundWithin(first.dParam, 1, 99);
    C.RzSpinBurstSec.SetValue(burst);
    C.RzLEDBurstSec.SetCaption(std::to_string(burst));
    core.BurstFrameCount = burst;
    C.CbTimeLimit.SetChecked(first.iFlag != 0);
}

// Same pattern as ApplySine without a count change: frequency, gain and ratio (from dParam) for
// each output the key, the channels and the built oscillators allow.
void TPresetApply::ApplySquare(const TSpeichertaste& key) {
    TGeneratorControls& C = G.Controls();
    TGeneratorCore& core = G.Core();
    const size_t outputs = std::min<size_t>({static_cast<size_t>(OutputCountOf(key)),
                                             static_cast<size_t>(std::max(core.ChannelCount(), 0)),
                                             core.SquareOsc.size()});
    if (outputs == 0) {
        ShowWindowMessage(TDialogKind::Plain, "keys error -1");
    } else {
        for (size_t i = 0; i < outputs; ++i) {
            const TSignalSlot& slot = key.ArrOutput[i].ArrSlot[0];
            core.SetSquareFrequency(static_cast<int32_t>(i), LimitedFrequency(slot.dFrequency));
            core.SetSquareGain(static_cast<int32_t>(i), slot.dGain);
            core.SetSquareRatio(static_cast<int32_t>(i), slot.dParam);
        }
        ReportLimitedOnce();
    }
    SetMasterSliderFromGain(key.dMasterGain);
    C.RzPageControl1.SetActivePage(C.tsREct1);
}

// Without a sweep generator nothing is applied, not even the master gain or the page.
void TPresetApply::ApplySweep(const TSpeichertaste& key) {
    TGeneratorControls& C = G.Controls();
    TSweepLog* sweep = G.Core().SweepGen.get();
    if (!sweep) return;
    const TSignalSlot& slot = key.ArrOutput[0].ArrSlot[0];
    sweep->SetLoop(key.iTag == 1);
    // Limited frequencies are at most half the sample rate, so they fit the integer setters.
    sweep->SetStartFrequenz(RoundWithin(LimitedFrequency(slot.dFrequency), 0, INT32_MAX));
    sweep->SetStopFrequenz(RoundWithin(LimitedFrequency(slot.dStopFrequency), 0, INT32_MAX));
    // A stop frequency of 0 is treated as unset, and the sweep falls back to 100 to 1000 Hz.
    if (sweep->StopFrequenz() == 0) {
        sweep->SetStopFrequenz(1000);
        sweep->SetStartFrequenz(100);
    }
    // An inverted or empty range is forced upward: start 5000 with stop 2000 gives start 1990.
    if (sweep->StopFrequenz() <= sweep->StartFrequenz()) sweep->SetStartFrequenz(sweep->StopFrequenz() - 10);
    sweep->SetAmplitude(slot.dGain);
    // The duration slider covers 1 to 30 s; a longer stored duration would build a table too
    // large to hold at the next start.
    sweep->SetDuration(std::clamp(slot.dParam, 1.0, 30.0));
    ReportLimitedOnce();

    // The slider's change handling sets the duration to the whole seconds shown.
    C.trSweepDurationSec.SetPosition(RoundWithin(sweep->Duration(), 1, 30));
    // The label reads the slider back, so it shows the whole seconds the slider holds: 12.5 s is
    // rounded half to even and shows "t=12s".
    C.lbSweepDuration.SetCaption("t=" + std::to_string(C.trSweepDurationSec.Position()) + "s");
    C.cbSweepLoop.SetChecked(sweep->Loop());
    SetMasterSliderFromGain(key.dMasterGain);
    C.RzPageControl1.SetActivePage(C.tsSweep1);
}

// Does nothing when the engine has no channels or the index is outside the table.
void TPresetApply::LadeSignalAusSpeichertaste(uint8_t bIndex, const tSpeichertasten& keys) {
    TGeneratorControls& C = G.Controls();
    TGeneratorCore& core = G.Core();
    if (core.ChannelCount() == 0 || bIndex >= kKeyCount) return;
    const TSpeichertaste& key = keys.ArrSpeichertasten[bIndex];
    // A damaged key must not reach the oscillators: refuse it before the output is touched.
    if (!KeyCanBeApplied(key)) {
        TMessageBox box;
        box.Kind = TDialogKind::Error;
        box.stText = "Preset " + std::to_string(bIndex + 1) +
                     " holds values that are not valid numbers (or negative frequencies) and was not applied.";
        box.Buttons = {TDialogButton::Ok};
        Dialogs().ShowMessage(box);
        return;
    }
    // The output stops while the oscillators change; "Start" stays down, so the page change
    // below starts it again.
    if (C.sbStart.Down()) G.StartStop(false);
    // Cleared before the apply, so the notice reflects only this key's frequencies.
    FLimited = false;

    switch (SignalKindOf(key)) {
        case SignalKind::Sine: ApplySine(key); break;
        case SignalKind::Square: ApplySquare(key); break;
        case SignalKind::Sweep: ApplySweep(key); break;
        case SignalKind::Pink:
            // Both noise gains are linear, as the captures stored them; the pink gain goes through
            // the engine's setter, the white gain straight into its atomic.
            core.SetPinkAmplitude(key.ArrOutput[0].ArrSlot[0].dGain);
            SetMasterSliderFromGain(key.dMasterGain);
            C.RzPageControl1.SetActivePage(C.tsPink1);
            break;
        case SignalKind::White:
            core.FWhiteNoiseGain.store(key.ArrOutput[0].ArrSlot[0].dGain);
            SetMasterSliderFromGain(key.dMasterGain);
            C.RzPageControl1.SetActivePage(C.tsWhite1);
            break;
        default: break;
    }
    // Runs for every kind, including Free and a sweep key without a generator, so a stopped output
    // with "Start" still down is started again.
    G.RzPageControl1PageChange();
}

void TFmGenerator::LadeSignalAusSpeichertaste(uint8_t bIndex, const tSpeichertasten& keys) {
    FPresetApply->LadeSignalAusSpeichertaste(bIndex, keys);
}

}  // namespace quenthal
