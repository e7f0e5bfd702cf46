/*
 * Holds process-wide state for a driver module. Driver threads update block and timing statistics
 * without locks, and the host reads them through quenthal_driver_statistics. The host may also set
 * the configuration folder through quenthal_driver_set_config_folder. DriverConfigFolder and
 * DocumentsFolder resolve folders from that setting or the XDG environment, falling back to the
 * home folder.
 */
#include "drivers/common/DriverModule.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace quenthal::drivers {

namespace {
std::mutex gFolderLock;
std::string gConfigFolder;  // empty: the user's default

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to /tmp.
    return home && *home ? home : "/tmp";
}
}  // namespace

void TModuleStatistics::Reset() noexcept {
    FBlocks = 0;
    FXruns = 0;
    FMaxDelayed = 0;
    FMaxCallbackCpu = 0;
    FTotalCallbackCpu = 0;
}

void TModuleStatistics::ReportCallbackCpu(int64_t nanoseconds) noexcept {
    FTotalCallbackCpu.fetch_add(nanoseconds, std::memory_order_relaxed);
    int64_t seen = FMaxCallbackCpu.load(std::memory_order_relaxed);
    // The loop only ever raises the maximum: a failed exchange reloads seen, so reporting 500
    // against a stored 700 changes nothing.
    while (nanoseconds > seen && !FMaxCallbackCpu.compare_exchange_weak(seen, nanoseconds, std::memory_order_relaxed)) {
    }
}

void TModuleStatistics::ReportDelay(int64_t microseconds) noexcept {
    int64_t seen = FMaxDelayed.load(std::memory_order_relaxed);
    while (microseconds > seen && !FMaxDelayed.compare_exchange_weak(seen, microseconds, std::memory_order_relaxed)) {
    }
}

TDriverStatistics TModuleStatistics::Read() const noexcept {
    TDriverStatistics statistics;
    // Each counter is loaded on its own, so the snapshot may mix values from different blocks.
    statistics.Blocks = FBlocks.load();
    statistics.Xruns = FXruns.load();
    statistics.MaxDelayedMicroseconds = FMaxDelayed.load();
    statistics.MaxCallbackCpuNanoseconds = FMaxCallbackCpu.load();
    statistics.TotalCallbackCpuNanoseconds = FTotalCallbackCpu.load();
    return statistics;
}

TModuleStatistics& ModuleStatistics() noexcept {
    static TModuleStatistics statistics;
    return statistics;
}

std::string DriverConfigFolder() {
    {
        std::lock_guard<std::mutex> guard(gFolderLock);
        // A folder set by the host overrides the environment; the lock covers only the read of the
        // string.
        if (!gConfigFolder.empty()) return gConfigFolder;
    }
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is used; an empty or relative one gives
    // $HOME/.config/Quenthal.
    const std::string base = xdg && *xdg == '/' ? std::string(xdg) : HomeFolder() + "/.config";
    return base + "/Quenthal";
}

std::string DocumentsFolder() {
    const std::string home = HomeFolder();
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string dirs = (xdg && *xdg == '/' ? std::string(xdg) : home + "/.config") + "/user-dirs.dirs";
    std::ifstream file(dirs);
    std::string line;
    while (std::getline(file, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        // The line must start with the key and end in a quote; an empty line fails the rfind test
        // before back() is reached.
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // Only a leading $HOME is expanded (5 is its length), so "$HOME/Docs" becomes home +
        // "/Docs".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // A value that is still not absolute is skipped, and the next line is tried.
        if (!value.empty() && value[0] == '/') return value;
    }
    return home + "/Documents";
}

}  // namespace quenthal::drivers

void quenthal_driver_set_config_folder(const char* folder) {
    std::lock_guard<std::mutex> guard(quenthal::drivers::gFolderLock);
    // A null folder clears the setting, so DriverConfigFolder returns to the environment.
    quenthal::drivers::gConfigFolder = folder ? folder : "";
}

int32_t quenthal_driver_statistics(quenthal::drivers::TDriverStatistics* statistics) {
    // Returns -1 for a null pointer and 0 once the snapshot is copied.
    if (!statistics) return -1;
    *statistics = quenthal::drivers::ModuleStatistics().Read();
    return 0;
}
