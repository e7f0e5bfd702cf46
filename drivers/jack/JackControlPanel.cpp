// The JACK driver's settings panel: the keys of [JACK] in Jack.ini, with the values the driver would
// use at its next open.

#include "drivers/common/ControlPanel.h"
#include "drivers/common/DriverModule.h"
#include "drivers/jack/JackDriver.h"

namespace quenthal::drivers {

TAsioError TJackDriver::ControlPanel() {
    const TJackSettings settings = TJackSettings::Load();
    return OpenControlPanel({DriverConfigFolder() + "/Jack.ini",
                             kJackDeviceName,
                             kJackDeviceName,
                             {TPanelKey::Integer("Outputs", 0, 256, settings.Outputs),
                              TPanelKey::Integer("Inputs", -1, 256, settings.Inputs),
                              TPanelKey::Text("ClientName", settings.ClientName),
                              TPanelKey::Text("ServerName", settings.ServerName),
                              // Empty: the server's default playback device; "*": every physical port.
                              TPanelKey::Text("Device", settings.Device)}});
}

}  // namespace quenthal::drivers
