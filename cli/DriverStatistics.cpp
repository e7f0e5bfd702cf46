#include "cli/DriverStatistics.h"

#include "asio/AsioDriverInterface.h"

#include <dlfcn.h>

namespace quenthal::cli {

namespace {
constexpr const char* kAsioKey = "software\\asio";
// The counters that the bundled driver modules export for tests, the soak run and this program:
// three 64-bit integers, blocks delivered, xruns, and the worst lateness of a block in µs.
struct TExportedStatistics {
    int64_t Blocks = 0;
    int64_t Xruns = 0;
    int64_t MaxDelayedMicroseconds = 0;
};
using TReadStatistics = int32_t (*)(TExportedStatistics*);
}  // namespace

TDriverStatistics::TDriverStatistics(const IRegistry& registry, const TDlopenModuleLoader& loader,
                                     std::string driverName)
    : FRegistry(registry), FLoader(loader), FDriverName(std::move(driverName)) {}

void TDriverStatistics::Bind() const {
    if (FModule) return;
    for (const auto& subKey : FRegistry.SubKeyNames(TRegistryRoot::LocalMachine, kAsioKey)) {
        const std::string key = std::string(kAsioKey) + "\\" + subKey;
        const std::string description = FRegistry.ReadString(TRegistryRoot::LocalMachine, key, "description").value_or("");
        if (description != FDriverName && subKey != FDriverName) continue;
        TGuid clsid;
        if (!TryParseGuid(FRegistry.ReadString(TRegistryRoot::LocalMachine, key, "clsid").value_or(""), clsid)) return;
        const std::string path = FLoader.ModulePath(clsid);
        if (path.empty()) return;
        // Only a module the host has loaded already: this adds a reference, never a second copy.
        FModule = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (FModule) FRead = ::dlsym(FModule, "quenthal_driver_statistics");
        return;
    }
}

bool TDriverStatistics::Available() const {
    Bind();
    return FRead != nullptr;
}

TDriverStatistics::~TDriverStatistics() {
    if (FModule) ::dlclose(FModule);
}

std::optional<TStreamCounts> TDriverStatistics::Read() const {
    Bind();
    if (!FRead) return std::nullopt;
    TExportedStatistics statistics;
    if (reinterpret_cast<TReadStatistics>(FRead)(&statistics) != 0) return std::nullopt;
    return TStreamCounts{statistics.Blocks, statistics.Xruns};
}

}  // namespace quenthal::cli
