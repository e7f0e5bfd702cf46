#pragma once
// The device of a first start (no driver name stored yet): the system's own output when it works,
// else the WAV File Writer, so a fresh machine opens a working device without an error box.
// Candidates, in order: JACK when its server runs, ALSA's "default" PCM (which reaches PipeWire or
// PulseAudio on a desktop), the WAV File Writer.

#include "asio/AsioHost.h"

#include <string>
#include <vector>

namespace quenthal {

inline constexpr const char* kFirstStartCandidates[] = {"JACK Audio Connection Kit", "ALSA default", "WAV File Writer"};

// Answers whether a driver of the list can play: it opens, has outputs and takes a rate the window
// offers.
class IDeviceProbe {
public:
    virtual ~IDeviceProbe() = default;
    virtual bool Works(const std::string& driverName) = 0;
};

// The probe over the real host: opens the driver by name, asks, and leaves the host with no driver
// open again. A driver that throws or refuses counts as not working.
class THostDeviceProbe : public IDeviceProbe {
public:
    explicit THostDeviceProbe(TCustomAsioHostBasic& host) : FHost(host) {}
    bool Works(const std::string& driverName) override;

private:
    TCustomAsioHostBasic& FHost;
};

// The name (as the driver list spells it) of the first candidate that the list holds and the probe
// accepts; empty when none does, so the device choice falls back to its own rule.
std::string ChooseFirstStartDevice(const std::vector<std::string>& driverList, IDeviceProbe& probe);

}  // namespace quenthal
