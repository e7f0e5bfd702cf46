/*
 * A scripted ASIO driver for tests, together with the control object the test keeps. The driver
 * takes its answers from the control's Script and logs call names through the control under the
 * control's mutex. It registers itself with the control on construction and deregisters on
 * destruction. CreateBuffers allocates two guarded halves per channel and copies the host's
 * callbacks. Blocks then reach the host through the callbacks, either from a thread started by
 * Start when Script.Threaded is set, or by hand through Step and StepWithIndex. Stop,
 * DisposeBuffers and the destructor all join that thread.
 */
#include "tests/support/ScriptedAsioDriver.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace quenthal::test {

// ---- Control ---------------------------------------------------------------------------------------

std::vector<std::string> TScriptedDriverControl::Calls() const {
    // Returns a copy taken under the lock, so the driver thread can keep recording while the test
    // looks at the log.
    std::lock_guard<std::mutex> lock(FMutex);
    return FCalls;
}

void TScriptedDriverControl::ClearCalls() {
    std::lock_guard<std::mutex> lock(FMutex);
    FCalls.clear();
}

// Counts exact matches only, so "Start" does not count "Stop" or "CanSampleRate 48000".
size_t TScriptedDriverControl::CountOf(const std::string& call) const {
    std::lock_guard<std::mutex> lock(FMutex);
    size_t count = 0;
    for (const auto& entry : FCalls)
        if (entry == call) ++count;
    return count;
}

void TScriptedDriverControl::Record(std::string call) {
    std::lock_guard<std::mutex> lock(FMutex);
    FCalls.push_back(std::move(call));
}

TScriptedAsioDriver* TScriptedDriverControl::Driver() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FDriver;
}

// ---- Driver object ---------------------------------------------------------------------------------

namespace {
// %g prints 48000 as "48000" and 44100.5 as "44100.5", giving log entries such as "SetSampleRate
// 48000".
std::string RateText(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", rate);
    return text;
}
}  // namespace

// The most recently constructed driver is the one Driver() returns; LiveObjects counts drivers not
// yet destroyed.
TScriptedAsioDriver::TScriptedAsioDriver(std::shared_ptr<TScriptedDriverControl> control)
    : FControl(std::move(control)) {
    std::lock_guard<std::mutex> lock(FControl->FMutex);
    FControl->FDriver = this;
    FControl->LiveObjects.fetch_add(1);
}

TScriptedAsioDriver::~TScriptedAsioDriver() {
    StopThread();
    std::lock_guard<std::mutex> lock(FControl->FMutex);
    // The pointer is cleared only if it still points at this driver, so destroying an older driver
    // leaves a newer one registered.
    if (FControl->FDriver == this) FControl->FDriver = nullptr;
    FControl->LiveObjects.fetch_sub(1);
}

// Answers with this driver for any interface ID and adds a reference, as a successful
// QueryInterface must.
int32_t TScriptedAsioDriver::QueryInterface(const TGuid&, void** object) {
    *object = this;
    AddRef();
    return 0;
}

uint32_t TScriptedAsioDriver::AddRef() { return ++FReferences; }

// Records "Release" before deleting itself, because FControl is gone once `this` is deleted. The
// return value comes from the local, not from a member.
uint32_t TScriptedAsioDriver::Release() {
    const uint32_t left = --FReferences;
    if (left == 0) {
        FControl->Record("Release");
        delete this;
    }
    return left;
}

TAsioBool TScriptedAsioDriver::Init(void*) {
    FControl->Record("Init");
    // Only an InitResult of 1 marks the driver initialised; whatever the script says is returned
    // unchanged.
    FInitialised = FControl->Script.InitResult == 1;
    return FControl->Script.InitResult;
}

void TScriptedAsioDriver::GetDriverName(char* name) {
    FControl->Record("GetDriverName");
    // Fills all 256 bytes with 'X' and writes no terminator.
    if (FControl->Script.NameUnterminated) {
        std::memset(name, 'X', 256);
        return;
    }
    // snprintf truncates longer names to 255 characters plus the terminator.
    std::snprintf(name, 256, "%s", FControl->Script.Name.c_str());
}

int32_t TScriptedAsioDriver::GetDriverVersion() {
    FControl->Record("GetDriverVersion");
    return FControl->Script.Version;
}

void TScriptedAsioDriver::GetErrorMessage(char* text) {
    FControl->Record("GetErrorMessage");
    std::snprintf(text, 128, "%s", FControl->Script.ErrorMessage.c_str());
}

TAsioError TScriptedAsioDriver::Start() {
    FControl->Record("Start");
    const TAsioError answer = FControl->Script.StartResult;
    // A scripted failure returns before FRunning is set or any thread is started.
    if (answer != kAsioOK) return answer;
    FRunning = true;
    // A second Start while the thread still runs starts no second thread.
    if (FControl->Script.Threaded && !FThread.joinable()) {
        FThreadStop = false;
        FThread = std::thread([this] { ThreadLoop(); });
    }
    return answer;
}

TAsioError TScriptedAsioDriver::Stop() {
    FControl->Record("Stop");
    // The block thread is joined before the driver reports itself stopped.
    StopThread();
    FRunning = false;
    return kAsioOK;
}

TAsioError TScriptedAsioDriver::GetChannels(int32_t* numInputChannels, int32_t* numOutputChannels) {
    FControl->Record("GetChannels");
    *numInputChannels = FControl->Script.InputChannels;
    *numOutputChannels = FControl->Script.OutputChannels;
    return kAsioOK;
}

TAsioError TScriptedAsioDriver::GetLatencies(int32_t* inputLatency, int32_t* outputLatency) {
    FControl->Record("GetLatencies");
    *inputLatency = FControl->Script.InputLatency;
    *outputLatency = FControl->Script.OutputLatency;
    return kAsioOK;
}

TAsioError TScriptedAsioDriver::GetBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferredSize,
                                              int32_t* granularity) {
    FControl->Record("GetBufferSize");
    *minSize = FControl->Script.MinSize;
    *maxSize = FControl->Script.MaxSize;
    *preferredSize = FControl->Script.PreferredSize;
    *granularity = FControl->Script.Granularity;
    return kAsioOK;
}

TAsioError TScriptedAsioDriver::CanSampleRate(TAsioSampleRate sampleRate) {
    FControl->Record("CanSampleRate " + RateText(sampleRate));
    // Exact comparison against the scripted list; any other rate gets kAsioNoClock.
    for (double rate : FControl->Script.SupportedRates)
        if (rate == sampleRate) return kAsioOK;
    return kAsioNoClock;
}

TAsioError TScriptedAsioDriver::GetSampleRate(TAsioSampleRate* sampleRate) {
    FControl->Record("GetSampleRate");
    *sampleRate = FControl->Script.CurrentRate;
    return kAsioOK;
}

TAsioError TScriptedAsioDriver::SetSampleRate(TAsioSampleRate sampleRate) {
    FControl->Record("SetSampleRate " + RateText(sampleRate));
    FControl->Script.CurrentRate = sampleRate;
    // The new rate also feeds the time info of later blocks and the period of a block thread
    // started afterwards.
    FRateForBlocks = sampleRate;
    return kAsioOK;
}

TAsioError TScriptedAsioDriver::GetClockSources(TAsioClockSource* clocks, int32_t* numSources) {
    // Logs the capacity the caller offered and always reports one current source named "Internal".
    FControl->Record("GetClockSources " + std::to_string(*numSources));
    std::snprintf(clocks[0].Name, sizeof clocks[0].Name, "Internal");
    clocks[0].IsCurrentSource = 1;
    *numSources = 1;
    return kAsioOK;
}

TAsioError TScriptedAsioDriver::SetClockSource(int32_t reference) {
    FControl->Record("SetClockSource " + std::to_string(reference));
    return kAsioOK;
}

// The position is in samples and the timestamp is that position × 1000. Both are filled even when
// the scripted result is an error.
TAsioError TScriptedAsioDriver::GetSamplePosition(TAsioInt64* samplePosition, TAsioInt64* timeStamp) {
    FControl->SamplePositionCount.fetch_add(1, std::memory_order_relaxed);
    *samplePosition = Int64ToAsioInt64(FSamplePosition.load());
    *timeStamp = Int64ToAsioInt64(FSamplePosition.load() * 1000);
    return FControl->Script.SamplePositionResult;
}

int32_t TScriptedAsioDriver::SampleTypeOf(bool input, int32_t channel) const {
    const auto& types = input ? FControl->Script.InputTypes : FControl->Script.OutputTypes;
    // Channels outside the scripted list fall back to DefaultSampleType; for example, channel 5
    // with two output types does.
    return channel >= 0 && channel < static_cast<int32_t>(types.size()) ? types[static_cast<size_t>(channel)]
                                                                          : FControl->Script.DefaultSampleType;
}

TAsioError TScriptedAsioDriver::GetChannelInfo(TAsioChannelInfo* info) {
    FControl->Record(std::string("GetChannelInfo ") + (info->IsInput ? "in " : "out ") + std::to_string(info->Channel));
    info->IsActive = 1;
    info->ChannelGroup = 0;
    info->SampleType = SampleTypeOf(info->IsInput != 0, info->Channel);
    // Fills the whole Name field with 'N' and leaves no terminator.
    if (FControl->Script.UnterminatedChannelNames) {
        std::memset(info->Name, 'N', sizeof info->Name);
    } else {
        // Names are one-based: input channel 0 is "In 1".
        std::snprintf(info->Name, sizeof info->Name, "%s %d", info->IsInput ? "In" : "Out", info->Channel + 1);
    }
    return kAsioOK;
}

TAsioError TScriptedAsioDriver::CreateBuffers(TAsioBufferInfo* bufferInfos, int32_t numChannels, int32_t bufferSize,
                                              TAsioCallbacks* callbacks) {
    FControl->Record("CreateBuffers " + std::to_string(numChannels) + " " + std::to_string(bufferSize));
    // A scripted failure returns before the buffers or callbacks are touched.
    if (FControl->Script.CreateBuffersResult != kAsioOK) return FControl->Script.CreateBuffersResult;
    FBuffers.clear();
    FBufferSize = bufferSize;
    for (int32_t i = 0; i < numChannels; ++i) {
        TAsioBufferInfo& info = bufferInfos[i];
        TChannelBuffer buffer;
        buffer.IsInput = info.IsInput != 0;
        buffer.Channel = info.ChannelNum;
        const int32_t type = SampleTypeOf(buffer.IsInput, info.ChannelNum);
        // Bytes per half = frames × sample size, with unknown types counted as 4 bytes; for
        // example, 256 frames of 4 bytes give 1024.
        const size_t bytes = static_cast<size_t>(bufferSize) * static_cast<size_t>(IsKnownAsioSampleType(type) ? AsioSampleTypeSize(type) : 4);
        // The whole half, guard bytes included, is filled with 0xA5 and then only the data part is
        // zeroed. The guard bytes keep 0xA5, so any write past the end of the data shows there.
        for (auto& half : buffer.Half) half.assign(bytes + kGuardBytes, 0xA5);
        for (auto& half : buffer.Half) std::memset(half.data(), 0, bytes);
        FBuffers.push_back(std::move(buffer));
    }
    // Channels listed in NullInputHalves or NullOutputHalves get null pointers for both halves;
    // the buffers still exist internally.
    for (int32_t i = 0; i < numChannels; ++i) {
        TAsioBufferInfo& info = bufferInfos[i];
        const auto& nulls = info.IsInput ? FControl->Script.NullInputHalves : FControl->Script.NullOutputHalves;
        const bool keepNull = nulls.count(info.ChannelNum) != 0;
        info.Buffers[0] = keepNull ? nullptr : FBuffers[static_cast<size_t>(i)].Half[0].data();
        info.Buffers[1] = keepNull ? nullptr : FBuffers[static_cast<size_t>(i)].Half[1].data();
    }
    // FCallbacksGiven gates DeliverBlock, so no block is delivered before this point.
    FCallbacks = *callbacks;
    FCallbacksGiven = true;
    FRateForBlocks = FControl->Script.CurrentRate;
    // A new set of buffers starts again at half 0 and sample position 0.
    FNextHalf = 0;
    FSamplePosition = 0;
    return kAsioOK;
}

TAsioError TScriptedAsioDriver::DisposeBuffers() {
    FControl->Record("DisposeBuffers");
    // The thread is stopped before the halves are freed, so no block can still reach the host
    // while they go away.
    StopThread();
    FBuffers.clear();
    FCallbacksGiven = false;
    return kAsioOK;
}

TAsioError TScriptedAsioDriver::ControlPanel() {
    FControl->Record("ControlPanel");
    return kAsioOK;
}

TAsioError TScriptedAsioDriver::Future(int32_t selector, void* opt) {
    FControl->Record("Future " + std::to_string(selector));
    // The meter selectors also fill Meter when an output struct is given; selectors not in
    // FutureAnswers get kAsioInvalidParameter.
    if ((selector == kAsioGetInputMeter || selector == kAsioGetOutputMeter) && opt)
        static_cast<TAsioChannelControls*>(opt)->Meter = FControl->Script.Meter;
    const auto answer = FControl->Script.FutureAnswers.find(selector);
    return answer == FControl->Script.FutureAnswers.end() ? kAsioInvalidParameter : answer->second;
}

TAsioError TScriptedAsioDriver::OutputReady() {
    FControl->OutputReadyCount.fetch_add(1, std::memory_order_relaxed);
    return kAsioOK;
}

// ---- Delivering blocks -----------------------------------------------------------------------------

void TScriptedAsioDriver::DeliverBlock(int32_t index, bool timeInfo, TAsioBool directProcess) {
    // Does nothing before CreateBuffers or after DisposeBuffers.
    if (!FCallbacksGiven) return;
    // BeforeBlock and AfterBlock bracket only the host's callback; the counters below are updated
    // outside that bracket.
    if (FControl->BeforeBlock) FControl->BeforeBlock();
    if (timeInfo) {
        TAsioTime time;
        time.TimeInfo.Speed = 1.0;
        time.TimeInfo.SampleRate = FRateForBlocks.load();
        // SystemTime uses the same position × 1000 rule as GetSamplePosition.
        time.TimeInfo.SamplePosition = Int64ToAsioInt64(FSamplePosition.load());
        time.TimeInfo.SystemTime = Int64ToAsioInt64(FSamplePosition.load() * 1000);
        time.TimeInfo.Flags = kAsioSystemTimeValid | kAsioSamplePositionValid | kAsioSampleRateValid | kAsioSpeedValid;
        FCallbacks.bufferSwitchTimeInfo(&time, index, directProcess);
    } else {
        FCallbacks.bufferSwitch(index, directProcess);
    }
    if (FControl->AfterBlock) FControl->AfterBlock();
    // The position advances after the callback, so each block sees its own starting position: with
    // 256 frames, 0 for the first block and 256 for the second.
    FSamplePosition.fetch_add(FBufferSize);
    FControl->BlocksDelivered.fetch_add(1, std::memory_order_relaxed);
}

// Hands out halves 0, 1, 0, … and returns the half it delivered; StepWithIndex leaves this
// sequence where it is.
int32_t TScriptedAsioDriver::Step(bool timeInfo, TAsioBool directProcess) {
    const int32_t index = FNextHalf;
    FNextHalf ^= 1;
    DeliverBlock(index, timeInfo, directProcess);
    return index;
}

void TScriptedAsioDriver::StepWithIndex(int32_t index, bool timeInfo, TAsioBool directProcess) {
    DeliverBlock(index, timeInfo, directProcess);
}

void TScriptedAsioDriver::ThreadLoop() {
    using Clock = std::chrono::steady_clock;
    // The rate is read once when the thread starts; a rate of 0 or less falls back to 48000. For
    // example, 256 frames / 48000 Hz gives a period of about 5.33 ms.
    const double rate = FRateForBlocks.load() > 0 ? FRateForBlocks.load() : 48000.0;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FBufferSize / rate));
    auto next = Clock::now();
    // The thread's own half index starts at 0 and is separate from FNextHalf.
    int32_t index = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(FThreadMutex);
            // FreeRun skips the wait entirely, so blocks follow back to back and only the stop
            // flag is checked.
            if (!FControl->Script.FreeRun) {
                // A late wake-up does not catch up with blocks back to back: the clock starts again
                // from now, so no block ever comes sooner than a period after the one before.
                next = std::max(next, Clock::now()) + period;
                // The predicate wakes the wait early once FThreadStop is set.
                FThreadWake.wait_until(lock, next, [this] { return FThreadStop; });
            }
            if (FThreadStop) return;
        }
        // The script's time-info and direct-process settings are read again for every block.
        DeliverBlock(index, FControl->Script.ThreadUsesTimeInfo, FControl->Script.ThreadDirectProcess);
        index ^= 1;
    }
}

void TScriptedAsioDriver::StopThread() {
    // Does nothing without a joinable thread, so Stop, DisposeBuffers and the destructor can all
    // call it.
    if (!FThread.joinable()) return;
    {
        // The flag is set under the thread mutex so the waiting predicate cannot miss it between
        // its check and its sleep.
        std::lock_guard<std::mutex> lock(FThreadMutex);
        FThreadStop = true;
    }
    FThreadWake.notify_all();
    FThread.join();
}

// The callbacks are copied first, then AsioMessage runs on a new thread that is joined, so the
// host sees the call come from a thread other than the test's. The answer is 0 when no callback is
// set.
int32_t TScriptedAsioDriver::SendMessageFromDriverThread(int32_t selector, int32_t value) {
    int32_t answer = 0;
    const TAsioCallbacks callbacks = FCallbacks;
    if (!callbacks.AsioMessage) return answer;
    std::thread([&] { answer = callbacks.AsioMessage(selector, value, nullptr, nullptr); }).join();
    return answer;
}

void TScriptedAsioDriver::SampleRateDidChangeFromDriverThread(double rate) {
    const TAsioCallbacks callbacks = FCallbacks;
    if (!callbacks.sampleRateDidChange) return;
    std::thread([&] { callbacks.sampleRateDidChange(rate); }).join();
}

// Searches for the channel by direction and number and returns nullptr if no buffer was created
// for it; half must be 0 or 1.
uint8_t* TScriptedAsioDriver::InputHalf(int32_t channel, int32_t half) {
    for (auto& buffer : FBuffers)
        if (buffer.IsInput && buffer.Channel == channel) return buffer.Half[half].data();
    return nullptr;
}

uint8_t* TScriptedAsioDriver::OutputHalf(int32_t channel, int32_t half) {
    for (auto& buffer : FBuffers)
        if (!buffer.IsInput && buffer.Channel == channel) return buffer.Half[half].data();
    return nullptr;
}

}  // namespace quenthal::test
