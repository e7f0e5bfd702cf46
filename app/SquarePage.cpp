/*
 * Turns the square page's input into engine calls for each output. Frequency and gain go to the
 * selected output, or to every output under "All Out1". The duty ratio always goes to the selected
 * output only. Control events reach the page through the TFmGenerator forwarders at the end.
 */
#include "app/SquarePage.h"

#include "app/DisplayNumbers.h"
#include "app/GenMain.h"
#include "engine/DspGain.h"

namespace quenthal {

TSquarePage::TSquarePage(TFmGenerator& window) : G(window) {
    auto& c = G.Controls();
    c.rect_tbratio.OnChange = [this] { G.rect_tbratioChange(); };
    c.CbIdenticalChannelsSqaure.OnClick = [this] { G.CbIdenticalChannelsSqaureClick(); };
}

int32_t TSquarePage::SelectedOutput() const {
    const int32_t o = G.Controls().cbchannelSquare.ItemIndex();
    // The index is checked against the engine's square bank, which is empty until the banks are
    // built.
    return o >= 0 && o < static_cast<int32_t>(G.Core().SquareOsc.size()) ? o : -1;
}

std::vector<int32_t> TSquarePage::TargetOutputs() const {
    std::vector<int32_t> targets;
    // Under "All Out1", every output is a target even when the selector holds no valid index.
    if (G.Controls().CbIdenticalChannelsSqaure.Checked()) {
        for (int32_t o = 0; o < static_cast<int32_t>(G.Core().SquareOsc.size()); ++o) targets.push_back(o);
    } else if (SelectedOutput() >= 0) {
        targets.push_back(SelectedOutput());
    }
    return targets;
}

void TSquarePage::EdSquareFrequency2Change() {
    const auto value = DisplayNumber(G.Controls().EDSquareFrequenz.Caption());
    // An unparsable caption is ignored, and the outputs keep their frequency.
    if (!value) return;
    // Entered through single precision, held in double.
    const double frequency = static_cast<float>(*value);
    for (int32_t o : TargetOutputs()) G.Core().SetSquareFrequency(o, frequency);
}

void TSquarePage::EdSquareGain2Change() {
    const auto db = DisplayNumber(G.Controls().EdSquareGain.Caption());
    if (!db) return;
    // The gain is computed in single precision and widened for the engine's setter.
    const double gain = DbToGainSingle(*db);
    for (int32_t o : TargetOutputs()) G.Core().SetSquareGain(o, gain);
    G.ShowAllOutsmV(G.Settings.iUnit);
}

void TSquarePage::rect_tbratioChange() {
    // The ratio belongs to the selected output only, also under "All Out1".
    const int32_t o = SelectedOutput();
    if (o < 0) return;
    // The slider gives the ratio in percent, so a position of 25 becomes a ratio of 0.25.
    G.Core().SetSquareRatio(o, G.Controls().rect_tbratio.Position() / 100.0);
    G.ShowSineSquareActiveChannel();
}

void TSquarePage::CbIdenticalChannelsSqaureClick() {
    // Only the engine flag is set here. No output values are rewritten when the box changes.
    G.Core().IdenticalSquareOutputs = G.Controls().CbIdenticalChannelsSqaure.Checked();
}

void TFmGenerator::EdSquareFrequency2Change() { FSquarePage->EdSquareFrequency2Change(); }
void TFmGenerator::EdSquareGain2Change() { FSquarePage->EdSquareGain2Change(); }
void TFmGenerator::rect_tbratioChange() { FSquarePage->rect_tbratioChange(); }
void TFmGenerator::CbIdenticalChannelsSqaureClick() { FSquarePage->CbIdenticalChannelsSqaureClick(); }

}  // namespace quenthal
