/*
 * Groups JACK's physical port names into devices by the client part of each name, and picks the
 * ports of one chosen device.
 */
#include "drivers/jack/JackDevices.h"

#include <algorithm>

namespace quenthal::drivers {

// find returns npos when there is no ':', and substr(0, npos) then keeps the whole name; for
// example, "system:playback_1" gives "system".
std::string JackClientOf(const std::string& portName) { return portName.substr(0, portName.find(':')); }

std::vector<std::string> JackDevicesOf(const std::vector<std::string>& physicalPorts) {
    std::vector<std::string> devices;
    for (const auto& port : physicalPorts) {
        std::string client = JackClientOf(port);
        // The linear search drops repeated clients and keeps the order in which each client first
        // appears.
        if (std::find(devices.begin(), devices.end(), client) == devices.end()) devices.push_back(std::move(client));
    }
    return devices;
}

std::optional<std::vector<std::string>> JackDevicePorts(const std::vector<std::string>& physicalPorts,
                                                        const std::string& device) {
    if (device == kAllJackDevices) return physicalPorts;
    std::string chosen = device;
    if (chosen.empty()) {
        // The default device on a server with no physical ports gives an empty list rather than
        // nullopt, so Init does not fail.
        if (physicalPorts.empty()) return std::vector<std::string>{};
        chosen = JackClientOf(physicalPorts.front());
    }
    std::vector<std::string> ports;
    for (const auto& port : physicalPorts)
        if (JackClientOf(port) == chosen) ports.push_back(port);
    // A named device with no matching port gives nullopt, and Init treats that as a missing
    // device.
    if (ports.empty()) return std::nullopt;
    return ports;
}

}  // namespace quenthal::drivers
