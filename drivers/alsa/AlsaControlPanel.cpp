// The ALSA driver's settings panel: the keys of the device's own section in Alsa.ini (named after the
// pcm), with the values the driver would use at its next open. Keys the user leaves alone stay
// unwritten, so they keep following [ALSA].

#include "drivers/alsa/AlsaDriver.h"
#include "drivers/alsa/AlsaFormats.h"
#include "drivers/common/ControlPanel.h"
#include "drivers/common/DriverModule.h"

namespace quenthal::drivers {

TAsioError TAlsaDriver::ControlPanel() {
    const TAlsaSettings settings = TAlsaSettings::Load(FPcm);
    std::vector<std::pair<std::string, std::string>> formats{{"", "best native format"}};
    for (const TAlsaFormat& format : kAlsaFormats)
        formats.emplace_back(snd_pcm_format_name(format.Format), snd_pcm_format_name(format.Format));
    return OpenControlPanel({DriverConfigFolder() + "/Alsa.ini",
                             FPcm,
                             "ALSA " + FPcm,
                             {TPanelKey::Choice("Format", formats, settings.Format),
                              TPanelKey::Integer("Channels", 0, 256, settings.Channels),
                              TPanelKey::Integer("Period", 64, 65536, settings.Period),
                              TPanelKey::Integer("Periods", 2, 16, settings.Periods),
                              TPanelKey::Choice("RealTime", {{"1", "on"}, {"0", "off"}}, settings.RealTime ? "1" : "0")}});
}

}  // namespace quenthal::drivers
