#include "app/NoisePages.h"

#include "app/DisplayNumbers.h"
#include "app/GenMain.h"
#include "engine/DspGain.h"

#include <stdexcept>
#include <string>

namespace quenthal {

namespace {
// The noise gains are read with the strict conversion: a text that is no number is an error for
// the window's error display, and the gain stays as it was.
double DisplayDb(const std::string& text) {
    const auto db = DisplayNumber(text);
    if (!db) throw std::invalid_argument("'" + text + "' is not a valid floating point value");
    return *db;
}
}  // namespace

TNoisePages::TNoisePages(TFmGenerator& window) : G(window) {
    auto& c = G.Controls();
    c.RbRectangle.OnClick = [this] { G.RbRectangleClick(); };
    c.RbTriangle.OnClick = [this] { G.RbTriangleClick(); };
}

// Noise gains keep the full 64-bit factor, unlike the sine, square and sweep gains.
void TNoisePages::SeWhiteNoiseGainChange() {
    G.Core().FWhiteNoiseGain = DbToGain(DisplayDb(G.Controls().SeWhiteNoiseGain2.Caption()));
    G.ShowAllOutsmV(G.Settings.iUnit);
}

void TNoisePages::SePinkNoiseGainChange() {
    G.Core().SetPinkAmplitude(DbToGain(DisplayDb(G.Controls().SePinkNoiseGain2.Caption())));
    G.ShowAllOutsmV(G.Settings.iUnit);
}

void TNoisePages::RbRectangleClick() {
    if (G.Controls().RbRectangle.Checked()) G.Core().WhiteNoiseDistribution = TWhiteNoiseDistribution::wdRectangle;
}

void TNoisePages::RbTriangleClick() {
    if (G.Controls().RbTriangle.Checked()) G.Core().WhiteNoiseDistribution = TWhiteNoiseDistribution::wdTriangle;
}

void TFmGenerator::SeWhiteNoiseGainChange() { FNoisePages->SeWhiteNoiseGainChange(); }
void TFmGenerator::SePinkNoiseGainChange() { FNoisePages->SePinkNoiseGainChange(); }
void TFmGenerator::RbRectangleClick() { FNoisePages->RbRectangleClick(); }
void TFmGenerator::RbTriangleClick() { FNoisePages->RbTriangleClick(); }

}  // namespace quenthal
