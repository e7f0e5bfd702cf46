// The host's lifecycle: driver choice, open and close, buffers, start and stop, sample rate.
#include "asio/AsioHost.h"

#include "platform/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quenthal {

namespace {
// The one live host; the process-wide callbacks reach it only through CurrentHost. The constructor
// claims this slot and ShutDown empties it.
std::atomic<TCustomAsioHostBasic*> gCurrentHost{nullptr};

// A count no sound card reports; beyond it the driver's answer is taken as nonsense.
constexpr int32_t kMaxChannelsPerDirection = 4096;

// Clamps the driver's answer into 0..4096: for example, -3 becomes 0, 10000 becomes 4096 and 8
// stays 8. The result is safe to use as an allocation count.
int32_t SaneChannelCount(int32_t count) noexcept {
    if (count < 0) return 0;
    return count > kMaxChannelsPerDirection ? kMaxChannelsPerDirection : count;
}

// An Init answer of zero, or any answer from kAsioNotPresent through kAsioNoMemory, counts as a
// failed start. Any other value counts as success.
bool InitFailed(TAsioBool answer) noexcept { return answer == 0 || (answer >= kAsioNotPresent && answer <= kAsioNoMemory); }
}  // namespace

// Defined with the callbacks.
const TAsioCallbacks& HostDriverCallbacks() noexcept;

// Returns null before any host exists and after ShutDown, so every callback checks the result
// before using it.
TCustomAsioHostBasic* TCustomAsioHostBasic::CurrentHost() noexcept { return gCurrentHost.load(std::memory_order_acquire); }

const TAsioCallbacks& TCustomAsioHostBasic::DriverCallbacks() noexcept { return HostDriverCallbacks(); }

// Claims the global slot before anything else, so a second host throws before it touches the GUI
// queue or the driver list. The throw leaves the first host's registration in place.
TCustomAsioHostBasic::TCustomAsioHostBasic(const TAsioHostEnvironment& environment)
    : FRegistry(environment.Registry),
      FLoader(environment.Loader),
      FGuiQueue(environment.GuiQueue),
      FAsioDriverList(environment.Registry, environment.Folders) {
    TCustomAsioHostBasic* expected = nullptr;
    if (!gCurrentHost.compare_exchange_strong(expected, this, std::memory_order_acq_rel))
        throw EAsioHostError("Only one Asio host is allowed per instance");
    FGuiQueue.Attach(*this);
    // Holds a default rate until ReadSampleRate stores the driver's own.
    FAsioTime.SetSampleRate(44100.0);
    // The driver receives this copy through CreateBuffers in PrepareBuffers.
    FCallbacks = HostDriverCallbacks();
    try {
        FAsioDriverList.UpdateList();
    } catch (...) {
        // A broken registry entry shortens the list; the entries read before it stay.
    }
}

// ShutDown guards itself with FShutDown, so an earlier explicit call makes the call here do
// nothing.
TCustomAsioHostBasic::~TCustomAsioHostBasic() {
    ShutDown();
    FGuiQueue.Detach(*this);
}

// Runs once. The order matters: the global slot is released first, so the callbacks find no host.
// Then the mailbox is detached and OnDestroy fires. Only after that are the stream stopped and the
// driver closed. Every error is swallowed because the method is noexcept.
void TCustomAsioHostBasic::ShutDown() noexcept {
    if (FShutDown) return;
    FShutDown = true;
    TCustomAsioHostBasic* self = this;
    // Empties the slot only if it still holds this host; a slot owned by another host is left
    // alone.
    gCurrentHost.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    // Messages still in the mailbox belong to a host that is going away.
    FGuiQueue.Detach(*this);
    try {
        if (OnDestroy) OnDestroy(*this);
    } catch (...) {
    }
    try {
        if (FActive) SetActive(false);
        CloseDriver();
    } catch (...) {
    }
}

void TCustomAsioHostBasic::Loaded() {
    if (OnCreate) OnCreate(*this);
}

// ---- Driver choice -------------------------------------------------------------------------------

void TCustomAsioHostBasic::SetDriverIndex(int32_t value) {
    // Passing the current index again does nothing, so it neither restarts nor reopens the driver.
    if (value == FDriverIndex) return;
    const bool wasActive = FActive;
    // The old driver is stopped before it is closed. wasActive records the state to restore once
    // the new driver is open.
    SetActive(false);
    // Any index outside the list, negative ones included, means "no driver". For example, 5 with
    // three drivers gives -1.
    FDriverIndex = (value >= 0 && value < GetNumDrivers()) ? value : -1;
    if (FDriverIndex == -1) {
        ClearDriverInfo();
        CloseDriver();
    } else {
        try {
            CloseDriver();
            // The list's name is the fallback. It is replaced below only when the driver reports a
            // terminated, non-empty name.
            FDriverName = FAsioDriverList.GetItem(FDriverIndex).FName;
            OpenDriver();
        } catch (...) {
            FDriverIndex = -1;
            ClearDriverInfo();
            // After a failed open, the index and the driver info are cleared before rethrowing.
            // OnDriverChanged and the restart are skipped.
            throw;
        }
        if (FDriver) {
            // One byte more than the driver may write, so an unterminated answer is noticed.
            char name[257] = {};
            FDriver->GetDriverName(name);
            // memchr checks that a terminator falls within the first 256 bytes. An empty or
            // unterminated answer keeps the list's name.
            if (std::memchr(name, 0, 256) != nullptr && name[0] != 0) FDriverName = name;
            FDriverVersion = FDriver->GetDriverVersion();
            QueryCanDos();
            QueryClockSources();
        }
    }
    if (OnDriverChanged) OnDriverChanged(*this);
    // Restarts only if the stream ran before. SetActive forces false when the new driver has no
    // buffers.
    SetActive(wasActive);
}

void TCustomAsioHostBasic::SetDriverName(const std::string& value) {
    // Whatever index the list returns passes through SetDriverIndex's range check, so an index
    // outside the list closes the driver.
    SetDriverIndex(FAsioDriverList.DriverNumberByName(value));
}

int32_t TCustomAsioHostBasic::GetNumDrivers() const { return FAsioDriverList.Count(); }

void TCustomAsioHostBasic::SetIgnoredDriver(const TGuid& ignore) {
    FAsioDriverList.SetIgnoredDriver(ignore);
    // The list is rebuilt at once, so the ignored driver drops out of GetNumDrivers and the name
    // lookups.
    FAsioDriverList.UpdateList();
}

void TCustomAsioHostBasic::ClearDriverInfo() {
    FDriverName.clear();
    FInputLatency = FOutputLatency = 0;
    FInputChannelCount = FOutputChannelCount = 0;
    FBufferSize = 0;
}

// Asks the driver about the eight selectors that follow on from kAsioCanInputMonitor. Each
// selector answered with kAsioSuccessFuture sets the table entry at the same position. For
// example, i = 3 asks kAsioCanInputMonitor + 3 and sets acdTransport. The table's order must
// therefore match the selector order.
void TCustomAsioHostBasic::QueryCanDos() {
    FAsioCanDos = 0;
    if (!FDriver) return;
    static constexpr TAsioCanDos kByselector[] = {acdInputMonitor, acdTimeInfo,  acdTimeCode,   acdTransport,
                                                  acdInputGain,    acdInputMeter, acdOutputGain, acdOutputMeter};
    for (int32_t i = 0; i < 8; ++i)
        if (FDriver->Future(kAsioCanInputMonitor + i, nullptr) == kAsioSuccessFuture) FAsioCanDos |= kByselector[i];
}

void TCustomAsioHostBasic::QueryClockSources() {
    if (!FDriver) return;
    // Room for more records than announced: a driver that ignores the count writes into spare room.
    TAsioClockSource clocks[16] = {};
    int32_t count = 4;
    FDriver->GetClockSources(clocks, &count);
}

// ---- Open and close ------------------------------------------------------------------------------

void TCustomAsioHostBasic::OpenDriver() {
    // Any driver already open is stopped and closed first. Failures there are ignored, so the new
    // open still runs.
    if (FDriver) {
        try {
            SetActive(false);
            CloseDriver();
        } catch (...) {
        }
    }
    if (FDriverIndex >= 0) {
        try {
            // Loads the driver by its GUID and starts it with Init. A failed Init or any exception
            // drops the driver, which then ends in the throw below.
            if (CreateStdCallAsio(FLoader, FAsioDriverList.GetItem(FDriverIndex).FGuid, FDriver) &&
                InitFailed(FDriver->Init(nullptr)))
                FDriver.reset();
        } catch (...) {
            FDriver.reset();
        }
    }
    if (!FDriver) throw EAsioHostError("Asio driver failed!");
    // When buffer creation fails, the driver stays open but FBuffersCreated stays false, so
    // SetActive keeps the stream stopped.
    FBuffersCreated = PrepareBuffers();
    if (!FBuffersCreated) throw EAsioHostError("Asio buffers could not be created!");
}

void TCustomAsioHostBasic::CloseDriver() {
    if (FDriver) {
        if (FActive) SetActive(false);
        if (FBuffersCreated) {
            try {
                ReleaseBuffers();
            } catch (...) {
            }
        }
        // Each plan holds the driver's raw pointer, so FPlan is emptied before the driver is
        // released.
        FPlan.store(nullptr, std::memory_order_release);
        FDriver.reset();
        // With FPlan now null, RetireReplacedPlans erases every stored plan.
        StreamStopped();
    }
    // The counts are zeroed even when no driver was open.
    FInputLatency = FOutputLatency = 0;
    FInputChannelCount = FOutputChannelCount = 0;
}

void TCustomAsioHostBasic::Reset() {
    // OpenDriver closes and reopens the driver at the current index and rebuilds its buffers. It
    // does not restart the stream, so the stream stays stopped unless OnReset starts it.
    OpenDriver();
    if (OnReset) OnReset(*this);
}

// ---- Buffers -------------------------------------------------------------------------------------

void TCustomAsioHostBasic::ReadBufferSizes() {
    FDriver->GetBufferSize(&FMin, &FMax, &FPref, &FGran);
    // A driver with a fixed size gets that size, whatever preferred size it reports. For example,
    // min = max = 256 with a preferred size of 512 gives 256.
    if (FMin == FMax) FPref = FMin;
    // On this throw FBufferSize keeps its old value.
    if (FPref < 1) throw EAsioHostError("Prefered buffer size invalid!");
    FBufferSize = static_cast<uint32_t>(FPref);
}

void TCustomAsioHostBasic::ReadSampleRate() {
    // Starts from the current rate, so a driver that writes nothing leaves the rate unchanged. The
    // driver's return code is not checked.
    double rate = SampleRate();
    FDriver->GetSampleRate(&rate);
    FSampleRate.store(rate, std::memory_order_relaxed);
    FAsioTime.SetSampleRate(rate);
}

bool TCustomAsioHostBasic::PrepareBuffers() {
    if (!FDriver) return false;
    // The old buffers are released and the plan is emptied first, so no block runs against arrays
    // that are being rebuilt.
    if (FBuffersCreated) ReleaseBuffers();
    FPlan.store(nullptr, std::memory_order_release);
    ReadBufferSizes();
    ReadSampleRate();
    int32_t inputs = 0, outputs = 0;
    FDriver->GetChannels(&inputs, &outputs);
    FInputChannelCount = SaneChannelCount(inputs);
    FOutputChannelCount = SaneChannelCount(outputs);
    const size_t total = static_cast<size_t>(FInputChannelCount) + static_cast<size_t>(FOutputChannelCount);

    // The descriptors start at the first multiple of 16 strictly above the allocation's start.
    FInputBuffers = FOutputBuffers = nullptr;
    // Inputs and outputs share one descriptor array, inputs first, which is the layout
    // CreateBuffers is given. The extra 16 bytes cover the shift to alignment. For example, a
    // start of 0x1008 is rounded up to 0x1010 and a start of 0x1010 to 0x1020. In both cases the
    // shift is at most 16 bytes.
    FUnAlignedBuffer = std::make_unique<unsigned char[]>(total * sizeof(TAsioBufferInfo) + 16);
    const auto start = reinterpret_cast<uintptr_t>(FUnAlignedBuffer.get());
    FInputBuffers = new (reinterpret_cast<void*>((start + 16) & ~uintptr_t(15))) TAsioBufferInfo[total];
    FOutputBuffers = FInputBuffers + FInputChannelCount;

    FInputChannelInfos.assign(static_cast<size_t>(FInputChannelCount), TAsioChannelInfo{});
    FOutputChannelInfos.assign(static_cast<size_t>(FOutputChannelCount), TAsioChannelInfo{});
    FInConverters.assign(static_cast<size_t>(FInputChannelCount), TInConverter{});
    FOutConverters.assign(static_cast<size_t>(FOutputChannelCount), TOutConverter{});
    // Channel and direction are set before the driver call and again after it, so a driver that
    // overwrites them cannot misfile the record. The name is cut at its last byte to guarantee a
    // terminator.
    auto describe = [this](TAsioChannelInfo& info, int32_t channel, TAsioBool isInput) {
        info.Channel = channel;
        info.IsInput = isInput;
        FDriver->GetChannelInfo(&info);
        info.Channel = channel;
        info.IsInput = isInput;
        info.Name[sizeof info.Name - 1] = 0;
    };
    for (int32_t i = 0; i < FInputChannelCount; ++i) {
        describe(FInputChannelInfos[i], i, 1);
        FInConverters[i] = InputConverterFor(FInputChannelInfos[i].SampleType);
        // Each record is marked input (1) with its channel number and two null halves, which the
        // driver fills in CreateBuffers.
        FInputBuffers[i] = TAsioBufferInfo{1, i, {nullptr, nullptr}};
    }
    for (int32_t i = 0; i < FOutputChannelCount; ++i) {
        describe(FOutputChannelInfos[i], i, 0);
        FOutConverters[i] = OutputConverterFor(FOutputChannelInfos[i].SampleType);
        FOutputBuffers[i] = TAsioBufferInfo{0, i, {nullptr, nullptr}};
    }

    // On failure this returns false with FBuffersCreated still false. The descriptors and channel
    // infos stay allocated until the next call.
    if (FDriver->CreateBuffers(FInputBuffers, static_cast<int32_t>(total), static_cast<int32_t>(FBufferSize),
                               &FCallbacks) != kAsioOK)
        return false;
    // From here on ReleaseBuffers must undo the driver's buffers, also if an event below throws.
    FBuffersCreated = true;
    if (OnBuffersCreate) OnBuffersCreate(*this);
    FDriver->GetLatencies(&FInputLatency, &FOutputLatency);
    if (OnLatencyChanged) OnLatencyChanged(*this);
    Randomize();
    FBlockFaultReported.store(false, std::memory_order_relaxed);
    // The plan is published last, so a block sees buffers, converters and latencies that are
    // already complete.
    PublishPlan();
    return true;
}

void TCustomAsioHostBasic::ReleaseBuffers() {
    if (!FDriver || !FBuffersCreated) return;
    // OnBuffersDispose fires while the buffers are still valid. The plan is emptied before the
    // memory behind it is freed.
    if (OnBuffersDispose) OnBuffersDispose(*this);
    FPlan.store(nullptr, std::memory_order_release);
    FInputBuffers = FOutputBuffers = nullptr;
    FUnAlignedBuffer.reset();
    try {
        FDriver->DisposeBuffers();
    } catch (...) {
    }
    FBuffersCreated = false;
    FInputChannelInfos.clear();
    FOutputChannelInfos.clear();
}

// Zeroes both halves of every channel for the size in frames. A sample type it does not know
// counts as 4 bytes: 256 frames of a 4-byte type clear 1024 bytes per half. The count is bounded
// both by the channel count and by the info vector.
void TCustomAsioHostBasic::ClearDriverBuffers() noexcept {
    auto clear = [this](TAsioBufferInfo* infos, const std::vector<TAsioChannelInfo>& channelInfos, int32_t count) {
        if (!infos) return;
        for (int32_t i = 0; i < count && i < static_cast<int32_t>(channelInfos.size()); ++i) {
            const int32_t width = IsKnownAsioSampleType(channelInfos[i].SampleType)
                                      ? AsioSampleTypeSize(channelInfos[i].SampleType)
                                      : 4;
            for (void* half : infos[i].Buffers)
                if (half) std::memset(half, 0, static_cast<size_t>(FBufferSize) * static_cast<size_t>(width));
        }
    };
    clear(FOutputBuffers, FOutputChannelInfos, FOutputChannelCount);
    clear(FInputBuffers, FInputChannelInfos, FInputChannelCount);
}

// ---- Start and stop ------------------------------------------------------------------------------

void TCustomAsioHostBasic::SetActive(bool value) {
    // A driver is started only with its buffers in place: it would call back into nothing otherwise.
    if (!FDriver || !FBuffersCreated) value = false;
    // Asking for the current state does nothing, so repeated stops don't call the driver again.
    if (value == FActive) return;
    if (value) {
        FBlockFaultReported.store(false, std::memory_order_relaxed);
        FActive = FDriver->Start() == kAsioOK;
        // A Start that fails is followed by Stop, to undo any part the driver did start.
        if (!FActive) FDriver->Stop();
    } else {
        FActive = false;
        if (FDriver) FDriver->Stop();
        // Clears the stopped buffers, so a later start does not replay old samples.
        if (FBuffersCreated) ClearDriverBuffers();
        StreamStopped();
    }
}

void TCustomAsioHostBasic::StreamStopped() {
    // Once the stream is stopped, no block can still hold a replaced plan, so the old plans can be
    // freed.
    RetireReplacedPlans();
    BlocksStopped();
}

// ---- The block plan ------------------------------------------------------------------------------

void TCustomAsioHostBasic::PublishPlan() {
    // Without buffers there is no plan, and the block flow returns at once.
    if (!FDriver || !FBuffersCreated || !FInputBuffers) {
        FPlan.store(nullptr, std::memory_order_release);
        return;
    }
    auto plan = std::make_unique<TBlockPlan>();
    plan->Driver = FDriver.get();
    plan->InputBuffers = FInputBuffers;
    plan->OutputBuffers = FOutputBuffers;
    // Each count is bounded by its info vector too, so the plan never indexes past the channel
    // infos.
    plan->InputCount = std::min<int32_t>(FInputChannelCount, static_cast<int32_t>(FInputChannelInfos.size()));
    plan->OutputCount = std::min<int32_t>(FOutputChannelCount, static_cast<int32_t>(FOutputChannelInfos.size()));
    plan->BufferSize = FBufferSize;
    for (int32_t i = 0; i < plan->OutputCount; ++i) {
        const int32_t type = FOutputChannelInfos[static_cast<size_t>(i)].SampleType;
        // An output of unknown sample type gets 0 bytes, so SilenceOutputs clears nothing for it.
        plan->OutputSampleBytes.push_back(IsKnownAsioSampleType(type) ? AsioSampleTypeSize(type) : 0);
    }
    plan->InConverters = FInConverters;
    plan->OutConverters = FOutConverters;
    FillBlockPlan(*plan);
    // FPlans owns every plan published since the last retirement; FPlan points at the newest one.
    FPlans.push_back(std::move(plan));
    FPlan.store(FPlans.back().get(), std::memory_order_release);
    // Stopped, no block can hold an older plan; running, a block may, until the stream stops.
    if (!FActive) RetireReplacedPlans();
}

void TCustomAsioHostBasic::RetireReplacedPlans() noexcept {
    const TBlockPlan* current = FPlan.load(std::memory_order_relaxed);
    // Erases every plan except the current one. When the current plan is null, this erases them
    // all.
    std::erase_if(FPlans, [current](const std::unique_ptr<TBlockPlan>& plan) { return plan.get() != current; });
}

// ---- Sample rate ---------------------------------------------------------------------------------

void TCustomAsioHostBasic::SetSampleRate(double value) {
    // A negative rate is taken by its size. NaN, zero and rates above 1048575 fall back to 44100.
    // For example, -48000 becomes 48000 and 0 becomes 44100.
    value = std::fabs(value);
    if (!(value > 0.0 && value <= 1048575.0)) value = 44100.0;
    // A rate the driver refuses leaves everything unchanged. Without a driver, nothing is stored
    // at all.
    if (FDriver && CanSampleRate(value) != kAsioOK) return;
    if (value == SampleRate()) return;
    if (!FDriver) return;
    // The rate is stored whatever SetSampleRate answers.
    FDriver->SetSampleRate(value);
    FSampleRate.store(value, std::memory_order_relaxed);
    FAsioTime.SetSampleRate(value);
}

int32_t TCustomAsioHostBasic::CanSampleRate(double sampleRate) {
    // With no driver open, the answer is kAsioNotPresent.
    return FDriver ? FDriver->CanSampleRate(sampleRate) : kAsioNotPresent;
}

void TCustomAsioHostBasic::ControlPanel() {
    if (FDriver) FDriver->ControlPanel();
}

// ---- Channel information, gains and meters -------------------------------------------------------

TAsioChannelInfo TCustomAsioHostBasic::GetInputChannelInfo(int32_t index) const {
    // The vector is checked as well as the count, because ReleaseBuffers clears the infos while
    // the counts last until CloseDriver.
    if (index < 0 || index >= FInputChannelCount || index >= static_cast<int32_t>(FInputChannelInfos.size()))
        throw EAsioHostError("Index out of bounds " + std::to_string(index));
    return FInputChannelInfos[static_cast<size_t>(index)];
}

TAsioChannelInfo TCustomAsioHostBasic::GetOutputChannelInfo(int32_t index) const {
    if (index < 0 || index >= FOutputChannelCount || index >= static_cast<int32_t>(FOutputChannelInfos.size()))
        throw EAsioHostError("Index out of bounds " + std::to_string(index));
    return FOutputChannelInfos[static_cast<size_t>(index)];
}

// Sent through the driver's Future call. Its answer is ignored, and without a driver nothing
// happens.
void TCustomAsioHostBasic::SetInputGain(int32_t channel, int32_t gain) {
    if (!FDriver) return;
    TAsioChannelControls controls;
    controls.Channel = channel;
    controls.IsInput = 1;
    controls.Gain = gain;
    FDriver->Future(kAsioSetInputGain, &controls);
}

void TCustomAsioHostBasic::SetOutputGain(int32_t channel, int32_t gain) {
    if (!FDriver) return;
    TAsioChannelControls controls;
    controls.Channel = channel;
    controls.IsInput = 0;
    controls.Gain = gain;
    FDriver->Future(kAsioSetOutputGain, &controls);
}

// Returns -1 without a driver. Otherwise it returns whatever the driver left in Meter.
int32_t TCustomAsioHostBasic::GetInputMeter(int32_t channel) {
    if (!FDriver) return -1;
    TAsioChannelControls controls;
    controls.Channel = channel;
    controls.IsInput = 1;
    FDriver->Future(kAsioGetInputMeter, &controls);
    return controls.Meter;
}

int32_t TCustomAsioHostBasic::GetOutputMeter(int32_t channel) {
    if (!FDriver) return -1;
    TAsioChannelControls controls;
    controls.Channel = channel;
    controls.IsInput = 0;
    FDriver->Future(kAsioGetOutputMeter, &controls);
    return controls.Meter;
}

}  // namespace quenthal
