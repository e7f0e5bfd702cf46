#pragma once
// Blocks and xruns of the running stream, as the bundled driver modules count them (their
// statistics export, which the soak run reads too). A driver that does not offer it gives nothing,
// and the progress line then shows only the time.

#include "platform/DlopenModuleLoader.h"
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
    // The module that serves the driver list entry `driverName`, if it is loaded and counts.
    TDriverStatistics(const IRegistry& registry, const TDlopenModuleLoader& loader, const std::string& driverName);
    ~TDriverStatistics();
    TDriverStatistics(const TDriverStatistics&) = delete;
    TDriverStatistics& operator=(const TDriverStatistics&) = delete;

    bool Available() const { return FRead != nullptr; }
    std::optional<TStreamCounts> Read() const;

private:
    void* FModule = nullptr;
    void* FRead = nullptr;
};

}  // namespace quenthal::cli
