#include "app/MasterGainPart.h"

#include "app/GenMain.h"
#include "app/NumberFormats.h"
#include "engine/DspGain.h"

namespace quenthal {

namespace {
// Slider positions are tenths of a dB of attenuation; the bottom end is -90 dB.
constexpr int32_t kMutePosition = 900;
}  // namespace

TMasterGainPart::TMasterGainPart(TFmGenerator& window) : G(window) {
    auto& c = G.Controls();
    c.TbVolumeL.OnChange = [this] { G.TbVolumeLChange(); };
    c.sbMuteL.OnClick = [this] { G.sbMuteLClick(); };
    // The master display takes no clicks: the master gain has no keyboard entry, and a click that
    // put the sine gain display into edit (as the old shared handler did) would surprise the user.
}

void TMasterGainPart::TbVolumeLChange() {
    auto& c = G.Controls();
    const int32_t p = c.TbVolumeL.Position();
    G.Core().FMainGainL = DbToGain(p * -0.1);
    // 0.0 - x rather than -x: position 0 shows "0.0", not "-0.0".
    c.RzLEDMasterGainL.SetCaption(FormatFixed(0.0 - p / 10.0, 3, 1));
    G.ShowAllOutsmV(G.Settings.iUnit);
}

void TMasterGainPart::sbMuteLClick() {
    auto& c = G.Controls();
    if (c.sbMuteL.Down()) {
        FPositionBeforeMute = c.TbVolumeL.Position();
        c.TbVolumeL.SetPosition(kMutePosition);
    } else {
        c.TbVolumeL.SetPosition(FPositionBeforeMute);
    }
}

void TFmGenerator::TbVolumeLChange() { FMasterGain->TbVolumeLChange(); }
void TFmGenerator::sbMuteLClick() { FMasterGain->sbMuteLClick(); }

}  // namespace quenthal
