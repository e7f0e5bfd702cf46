/*
 * Picks the first-start driver by probing the named candidates in priority order, opening each
 * through the host and releasing it afterwards.
 */
#include "app/FirstStartDevice.h"

#include "app/Controls.h"


namespace quenthal {

namespace {

// The rates the window offers; a driver that takes none of them cannot play for it.
constexpr double kOfferedRates[] = {44100, 48000, 96000, 192000};

}  // namespace

bool THostDeviceProbe::Works(const std::string& driverName) {
    bool works = false;
    try {
        FHost.SetDriverName(driverName);
        if (FHost.DriverOpen() && FHost.OutputChannelCount() > 0)
            for (double rate : kOfferedRates)
                if (FHost.CanSampleRate(rate) == 0) {
                    works = true;
                    break;
                }
    } catch (...) {
        works = false;
    }
    // Runs whether or not the probe threw, so the host is always left with no driver selected; a
    // failure here is ignored.
    try {
        FHost.SetDriverIndex(-1);
    } catch (...) {
    }
    return works;
}

std::string ChooseFirstStartDevice(const std::vector<std::string>& driverList, IDeviceProbe& probe) {
    // The candidates form the outer loop, so their order decides and the list's order does not;
    // the name returned keeps the list's spelling.
    for (const char* candidate : kFirstStartCandidates)
        for (const std::string& name : driverList)
            if (SameTextIgnoringCase(name, candidate) && probe.Works(name)) return name;
    return {};
}

}  // namespace quenthal
