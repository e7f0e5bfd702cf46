#include "cli/DriverStatistics.h"

#include "asio/AsioDriverInterface.h"
#include "drivers/common/DriverModule.h"

#include <dlfcn.h>

namespace quenthal::cli {

namespace {
constexpr const char* kAsioKey = "software\\asio";
using TReadStatistics = int32_t (*)(drivers::TDriverStatistics*);
}  // namespace

TDriverStatistics::TDriverStatistics(const IRegistry& registry, const TDlopenModuleLoader& loader,
                                     const std::string& driverName) {
    for (const auto& subKey : registry.SubKeyNames(TRegistryRoot::LocalMachine, kAsioKey)) {
        const std::string key = std::string(kAsioKey) + "\\" + subKey;
        const std::string description = registry.ReadString(TRegistryRoot::LocalMachine, key, "description").value_or("");
        if (description != driverName && subKey != driverName) continue;
        TGuid clsid;
        if (!TryParseGuid(registry.ReadString(TRegistryRoot::LocalMachine, key, "clsid").value_or(""), clsid)) return;
        const std::string path = loader.ModulePath(clsid);
        if (path.empty()) return;
        // Only a module the host has loaded already: this adds a reference, never a second copy.
        FModule = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (FModule) FRead = ::dlsym(FModule, "quenthal_driver_statistics");
        return;
    }
}

TDriverStatistics::~TDriverStatistics() {
    if (FModule) ::dlclose(FModule);
}

std::optional<TStreamCounts> TDriverStatistics::Read() const {
    if (!FRead) return std::nullopt;
    drivers::TDriverStatistics statistics;
    if (reinterpret_cast<TReadStatistics>(FRead)(&statistics) != 0) return std::nullopt;
    return TStreamCounts{statistics.Blocks, statistics.Xruns};
}

}  // namespace quenthal::cli
