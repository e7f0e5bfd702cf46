#pragma once
// Which physical playback ports belong to the device the user chose. JACK knows no devices, only
// ports named "client:port"; a physical device is the set of physical ports of one client ("system"
// on jackd, one client per sink on PipeWire, where every sink's inputs count as physical). Devices
// appear in the order of their first port: PipeWire lists the default sink's ports first, jackd
// lists "system" first, so the first device is the server's default output.

#include <optional>
#include <string>
#include <vector>

namespace quenthal::drivers {

// The Device setting of Jack.ini: empty for the default device, "*" for every physical port.
inline constexpr const char* kAllJackDevices = "*";

// The client part of a port name, up to its first ':' (the whole name without one).
std::string JackClientOf(const std::string& portName);

// The device names in the order of their first port.
std::vector<std::string> JackDevicesOf(const std::vector<std::string>& physicalPorts);

// The ports of the chosen device in the server's order; nothing when a named device has no port
// here. An empty list of ports is an empty choice, not a missing device, for the default and "*".
std::optional<std::vector<std::string>> JackDevicePorts(const std::vector<std::string>& physicalPorts,
                                                        const std::string& device);

}  // namespace quenthal::drivers
