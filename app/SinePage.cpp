/*
 * Turns the sine page's input into engine calls on the sine banks. Each handler reads the selected
 * sine and the outputs it should reach, then writes frequency or amplitude for each target output.
 * The targets are either every output, under "All Out1", or only the channel selector's output.
 * The constructor routes some control events through the window's handlers, and the TFmGenerator
 * methods at the end forward back here, so an event goes control, window, page. After a level
 * changes, the page calls ShowAllOutsmV with the configured unit to refresh the level display.
 */
#include "app/SinePage.h"

#include "app/DisplayNumbers.h"
#include "app/GenMain.h"
#include "engine/DspGain.h"

namespace quenthal {

TSinePage::TSinePage(TFmGenerator& window) : G(window) {
    auto& c = G.Controls();
    c.CbIdenticalChannelsSine.OnClick = [this] { G.CbIdenticalChannelsSineClick(); };
    c.SeSineCount.OnChange = [this] { G.SeSineCountChange(); };
    c.spSineGainOff.OnClick = [this] { G.spSineGainOffClick(); };
    c.sbSineMuteAll.OnClick = [this] { G.sbSineMuteAllClick(); };
    c.CbTimeLimit.OnClick = [this] { G.CbTimeLimitClick(); };
}

std::vector<int32_t> TSinePage::TargetOutputs() const {
    auto& core = G.Core();
    const auto outputs = static_cast<int32_t>(core.FSineOsc.size());
    // The target list is empty when no sine is selected, so callers can loop over it and pass
    // SelectedSine() without checking it again.
    if (outputs == 0 || SelectedSine() < 0) return {};
    std::vector<int32_t> targets;
    if (G.Controls().CbIdenticalChannelsSine.Checked()) {
        for (int32_t o = 0; o < outputs; ++o) targets.push_back(o);
    } else {
        // A channel index outside the bank adds no target and is not clamped, so the change goes
        // nowhere.
        const int32_t o = G.Controls().CbChannelSine.ItemIndex();
        if (o >= 0 && o < outputs) targets.push_back(o);
    }
    return targets;
}

int32_t TSinePage::SelectedSine() const {
    const int32_t k = G.Controls().CbSine.ItemIndex();
    // The bound is the engine's SineCount, not a single output's bank size.
    return k >= 0 && k < G.Core().SineCount() ? k : -1;
}

void TSinePage::CbIdenticalChannelsSineClick() {
    // The engine flag is set before the refresh so that anything the refresh reads sees the new
    // state.
    G.Core().IdenticalSineOutputs = G.Controls().CbIdenticalChannelsSine.Checked();
    G.TbVolumeLChange();
}

void TSinePage::SeSineCountChange() {
    auto& core = G.Core();
    const int32_t before = core.SineCount();
    core.SetSineCount(G.Controls().SeSineCount.Value());
    // The engine resizes the banks; the selector of the sine follows the new count here.
    if (core.SineCount() != before) G.SineCountChangedView();
    G.CbSineChannelChange();
    G.RebuildSineListColumns();
}

void TSinePage::EdFrequency2Change() {
    const auto value = DisplayNumber(G.Controls().EdFrequency.Caption());
    // Text that does not parse as a number is ignored, and the engine keeps its previous
    // frequency.
    if (!value) return;
    const auto frequency = static_cast<float>(*value);
    for (int32_t o : TargetOutputs()) G.Core().SetSineFrequency(o, SelectedSine(), frequency);
}

void TSinePage::EdSineGain2Change() {
    const auto db = DisplayNumber(G.Controls().EdSineGain.Caption());
    if (!db) return;
    const float amplitude = DbToGainSingle(*db);
    // Every target gets the same amplitude for the selected sine. An invalid selection leaves the
    // target list empty, so nothing is written.
    for (int32_t o : TargetOutputs()) G.Core().SetSineAmplitude(o, SelectedSine(), amplitude);
    G.ShowAllOutsmV(G.Settings.iUnit);
}

void TSinePage::spSineGainOffClick() {
    auto& c = G.Controls();
    for (int32_t o : TargetOutputs()) G.Core().SetSineAmplitude(o, SelectedSine(), TGeneratorCore::kSineOffGain);
    // The display shows -100, the same floor that the gain spin buttons step down to.
    c.RzSpinSineGain.SetValue(-100);
    c.EdSineGain.SetCaption("-100");
    G.CbSineChannelChange();
    // A level changed, so the level line must not go on showing the old one.
    G.ShowAllOutsmV(G.Settings.iUnit);
}

void TSinePage::sbSineMuteAllClick() {
    auto& core = G.Core();
    // This ignores the selection and "All Out1": every sine on every output is reset to the
    // default frequency and silenced.
    for (int32_t o = 0; o < static_cast<int32_t>(core.FSineOsc.size()); ++o)
        for (int32_t k = 0; k < static_cast<int32_t>(core.FSineOsc[o].size()); ++k) {
            core.SetSineFrequency(o, k, TGeneratorCore::kNewGeneratorFrequency);
            core.SetSineAmplitude(o, k, TGeneratorCore::kSineOffGain);
        }
    // Runs CbTimeLimitClick, which switches the engine's burst off as well.
    G.Controls().CbTimeLimit.SetChecked(false);
    G.CbSineChannelChange();
    G.ShowAllOutsmV(G.Settings.iUnit);
}

// Only the engine flag follows the checkbox. The burst length is set when the output starts.
void TSinePage::CbTimeLimitClick() { G.Core().BurstEnabled = G.Controls().CbTimeLimit.Checked(); }

// These forwarders are the window's entry points. The page's constructor wires its controls to
// them.
void TFmGenerator::CbIdenticalChannelsSineClick() { FSinePage->CbIdenticalChannelsSineClick(); }
void TFmGenerator::SeSineCountChange() { FSinePage->SeSineCountChange(); }
void TFmGenerator::EdFrequency2Change() { FSinePage->EdFrequency2Change(); }
void TFmGenerator::EdSineGain2Change() { FSinePage->EdSineGain2Change(); }
void TFmGenerator::spSineGainOffClick() { FSinePage->spSineGainOffClick(); }
void TFmGenerator::sbSineMuteAllClick() { FSinePage->sbSineMuteAllClick(); }
void TFmGenerator::CbTimeLimitClick() { FSinePage->CbTimeLimitClick(); }

}  // namespace quenthal
