#pragma once
// Blocks and xruns of the running stream, as the bundled driver modules count them (their
// statistics export, which the soak run reads too). A driver that does not offer it gives nothing,
// and the progress line then shows only the time.

#include "asio/DlopenModuleLoader.h"
#include "platform/Registry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quenthal::cli {

struct TStreamCounts {
    int64_t Blocks = 0;
    int64_t Xruns = 0;
};

class TDriverStatistics {
public:
    // The module that serves the driver list entry `driverName`. It is found once the host has
    // loaded it (while the driver is open), then kept loaded until this object goes.
    TDriverStatistics(const IRegistry& registry, const TDlopenModuleLoader& loader, std::string driverName);
    ~TDriverStatistics();
    TDriverStatistics(const TDriverStatistics&) = delete;
    TDriverStatistics& operator=(const TDriverStatistics&) = delete;

    bool Available() const;
    std::optional<TStreamCounts> Read() const;

private:
    void Bind() const;

    const IRegistry& FRegistry;
    const TDlopenModuleLoader& FLoader;
    std::string FDriverName;
    mutable void* FModule = nullptr;
    mutable void* FRead = nullptr;
};

}  // namespace quenthal::cli
