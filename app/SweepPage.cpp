#include "app/SweepPage.h"

#include "app/DisplayNumbers.h"
#include "app/GenMain.h"
#include "app/NumberFormats.h"
#include "engine/DspGain.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace quenthal {

namespace {
// A display's frequency as the sweep holds it: whole Hz from the single-precision number (an
// exact half to the even one); nullopt when the text is no number or the value has no whole-Hz
// form in 32 bits.
std::optional<int32_t> WholeHz(const std::string& text) {
    const auto value = DisplayNumber(text);
    if (!value) return std::nullopt;
    const double rounded = std::nearbyint(static_cast<double>(static_cast<float>(*value)));
    if (!std::isfinite(rounded) || rounded < INT32_MIN || rounded > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(rounded);
}
}  // namespace

TSweepPage::TSweepPage(TFmGenerator& window) : G(window) {
    auto& c = G.Controls();
    c.trSweepDurationSec.OnChange = [this] { G.trSweepDurationSecChange(); };
    c.cbSweepLoop.OnClick = [this] { G.cbSweepLoopClick(); };
}

void TSweepPage::EdStartFreqChange() {
    if (const auto hz = WholeHz(G.Controls().EDSweepFrequenzStart.Caption())) G.Core().SweepGen->SetStartFrequenz(*hz);
}

void TSweepPage::EdEndFreqChange() {
    if (const auto hz = WholeHz(G.Controls().EDSweepFrequenzStop.Caption())) G.Core().SweepGen->SetStopFrequenz(*hz);
}

void TSweepPage::EdGainSweepChange() {
    const auto db = DisplayNumber(G.Controls().EDSweepGain.Caption());
    if (!db) return;
    G.Core().SweepGen->SetAmplitude(DbToGainSingle(*db));
    G.ShowAllOutsmV(G.Settings.iUnit);
}

void TSweepPage::trSweepDurationSecChange() {
    auto& c = G.Controls();
    const int32_t seconds = c.trSweepDurationSec.Position();
    G.Core().SweepGen->SetDuration(seconds);
    c.lbSweepDuration.SetCaption("t=" + std::to_string(seconds) + "s");
}

void TSweepPage::cbSweepLoopClick() {
    const bool loop = G.Controls().cbSweepLoop.Checked();
    G.Core().SweepGen->SetLoop(loop);
    // The transport's timer reads the engine's switch.
    G.Core().SweepLoop = loop;
}

void TSweepPage::CbChannelSweepChange() {
    auto& c = G.Controls();
    const TSweepLog& sweep = *G.Core().SweepGen;
    const double db = GainToDb(sweep.Amplitude());
    c.EDSweepGain.SetCaption(FormatGeneral(db, 5, 5));
    c.RzSpinSweepGain.SetValue(SpinValueOfDb(db));
    c.EDSweepFrequenzStart.SetCaption(FormatGeneral(sweep.StartFrequenz(), 5, 5));
    c.EDSweepFrequenzStop.SetCaption(FormatGeneral(sweep.StopFrequenz(), 5, 5));
    // A changed position runs trSweepDurationSecChange, which makes the duration whole seconds.
    const double seconds = std::nearbyint(sweep.Duration());
    c.trSweepDurationSec.SetPosition(std::isfinite(seconds) ? static_cast<int32_t>(std::clamp(seconds, -1e9, 1e9)) : 1);
    // A slider already standing where a stored duration is pulled to raises no change: the sweep
    // would then play another duration than the one shown.
    if (G.Core().SweepGen->Duration() != c.trSweepDurationSec.Position()) G.trSweepDurationSecChange();
    c.lbSweepDuration.SetCaption("t=" + std::to_string(c.trSweepDurationSec.Position()) + "s");
    c.cbSweepLoop.SetChecked(sweep.Loop());
}

void TFmGenerator::EdStartFreqChange() { FSweepPage->EdStartFreqChange(); }
void TFmGenerator::EdEndFreqChange() { FSweepPage->EdEndFreqChange(); }
void TFmGenerator::EdGainSweepChange() { FSweepPage->EdGainSweepChange(); }
void TFmGenerator::trSweepDurationSecChange() { FSweepPage->trSweepDurationSecChange(); }
void TFmGenerator::cbSweepLoopClick() { FSweepPage->cbSweepLoopClick(); }
void TFmGenerator::CbChannelSweepChange() { FSweepPage->CbChannelSweepChange(); }

}  // namespace quenthal
