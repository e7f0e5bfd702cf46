/*
 * Passes the driver's blocks and messages to the host's callbacks. Connect stores the callbacks
 * under FLock and decides once whether blocks go through bufferSwitchTimeInfo or plain
 * bufferSwitch. DeliverBlock then calls the host without taking the lock and measures the thread
 * CPU time the callback uses. SendMessage and SampleRateChanged take the lock and check
 * FConnected, so once Disconnect has cleared the callbacks no message reaches the host.
 */
#include "drivers/common/HostLink.h"

#include "drivers/common/DriverModule.h"

#include <time.h>

namespace quenthal::drivers {

void THostLink::Connect(const TAsioCallbacks& callbacks) {
    std::lock_guard<std::mutex> guard(FLock);
    FCallbacks = callbacks;
    FConnected = true;
    // Time info is used only when both the time-info callback and AsioMessage exist and the host
    // answers exactly 1 to kAsioSupportsTimeInfo; in every other case Call falls back to
    // bufferSwitch.
    FTimeInfo = callbacks.bufferSwitchTimeInfo && callbacks.AsioMessage &&
                callbacks.AsioMessage(kAsioSupportsTimeInfo, 0, nullptr, nullptr) == 1;
    // Cleared on each Connect so that no time left over from an earlier host is passed on.
    FTime = TAsioTime{};
}

void THostLink::Disconnect() {
    std::lock_guard<std::mutex> guard(FLock);
    FConnected = false;
    FCallbacks = TAsioCallbacks{};
}

namespace {
int64_t ThreadCpuNs() noexcept {
    timespec now{};
    // CLOCK_THREAD_CPUTIME_ID counts only the calling thread's CPU time, so the difference between
    // two readings on the same thread excludes any time spent waiting for a CPU.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
}  // namespace

void THostLink::DeliverBlock(int32_t half, int64_t samplePosition, int64_t systemTimeNs, double sampleRate) noexcept {
    const int64_t cpuBefore = ThreadCpuNs();
    Call(half, samplePosition, systemTimeNs, sampleRate);
    // Both readings are taken on the delivering thread around the host's callback; for example,
    // 120000 ns before and 370000 ns after reports 250000 ns for this block.
    ModuleStatistics().ReportCallbackCpu(ThreadCpuNs() - cpuBefore);
}

void THostLink::Call(int32_t half, int64_t samplePosition, int64_t systemTimeNs, double sampleRate) noexcept {
    if (FTimeInfo) {
        auto& info = FTime.TimeInfo;
        info.Speed = 1.0;
        info.SamplePosition = Int64ToAsioInt64(samplePosition);
        info.SystemTime = Int64ToAsioInt64(systemTimeNs);
        info.SampleRate = sampleRate;
        // All four fields are set for every block, so each one is marked valid. The final 1 passed
        // to the host is ASIO's directProcess flag.
        info.Flags = kAsioSystemTimeValid | kAsioSamplePositionValid | kAsioSampleRateValid | kAsioSpeedValid;
        FCallbacks.bufferSwitchTimeInfo(&FTime, half, 1);
    } else if (FCallbacks.bufferSwitch) {
        // When there is no time info and no bufferSwitch either, the block is dropped without
        // calling anything.
        FCallbacks.bufferSwitch(half, 1);
    }
}

void THostLink::SendMessage(int32_t selector, int32_t value) noexcept {
    std::lock_guard<std::mutex> guard(FLock);
    if (FConnected && FCallbacks.AsioMessage) FCallbacks.AsioMessage(selector, value, nullptr, nullptr);
}

void THostLink::SampleRateChanged(double sampleRate) noexcept {
    std::lock_guard<std::mutex> guard(FLock);
    if (FConnected && FCallbacks.sampleRateDidChange) FCallbacks.sampleRateDidChange(sampleRate);
}

}  // namespace quenthal::drivers
