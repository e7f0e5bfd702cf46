#pragma once
// The ASIO host: chooses a driver from the driver list, opens it, creates its double buffers, starts
// and stops the stream, answers the driver's callbacks and runs the per-block conversion between the
// driver's sample format and the float buffers of OnBufferSwitch32 / OnBufferSwitch64.
//
// Threads: every public operation and property, and every event except the per-block ones and
// OnSampleRateChanged, belong to the GUI thread. The driver calls back on its own thread; the block
// (OnUpdateSamplePos, OnBufferSwitchNative, OnBufferSwitch32/64) runs there in direct mode and on the
// GUI thread for deferred blocks. Driver requests (reset, resync, latency change), deferred blocks and
// the report of a failed block travel to the GUI thread through a preallocated mailbox that the GUI
// queue drains: the driver's thread neither allocates nor takes a lock for them.
// What the block reads (buffer pointers, converters, clip routine, prefill, monitor, float arrays) is
// an immutable plan, built on the GUI thread when the buffers are made or a block setting changes and
// published as one pointer; a plan replaced while the stream runs is freed once the stream stops.
// Only one host may live in a process: the driver callbacks carry no context.

#include "asio/AsioBuffers.h"
#include "asio/AsioConvert.h"
#include "asio/AsioDriverInterface.h"
#include "asio/AsioGenerator.h"
#include "asio/AsioHostError.h"
#include "asio/AsioInterface.h"
#include "asio/AsioList.h"
#include "asio/AsioPublishedEvent.h"
#include "asio/AsioTimeSub.h"
#include "platform/GuiQueue.h"
#include "platform/RealtimeMailbox.h"
#include "asio/ModuleLoader.h"
#include "platform/Registry.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenthal {

// What the host needs from the platform; the referenced objects must outlive the host.
struct TAsioHostEnvironment {
    const IRegistry& Registry;
    IModuleLoader& Loader;
    IGuiQueue& GuiQueue;
    TDriverSearchFolders Folders;
};

// Optional driver features found by asking Future 9 to 16.
using TAsioCanDos = uint32_t;
inline constexpr TAsioCanDos acdInputMonitor = 1u << 0;
inline constexpr TAsioCanDos acdTimeInfo = 1u << 1;
inline constexpr TAsioCanDos acdTimeCode = 1u << 2;
inline constexpr TAsioCanDos acdTransport = 1u << 3;
inline constexpr TAsioCanDos acdInputGain = 1u << 4;
inline constexpr TAsioCanDos acdInputMeter = 1u << 5;
inline constexpr TAsioCanDos acdOutputGain = 1u << 6;
inline constexpr TAsioCanDos acdOutputMeter = 1u << 7;

// What the host tells the driver it supports.
using TAsioSupports = uint32_t;
inline constexpr TAsioSupports assSupportsTimeInfo = 1u << 0;
inline constexpr TAsioSupports assSupportsTimeCode = 1u << 1;
inline constexpr TAsioSupports assSupportsInputMonitor = 1u << 2;

enum class TConvertMethod { cmNone, cm32, cm64 };
enum class TPreventClipping { pcNone, pcDigital, pcAnalog };
enum class TBufferPreFill { bpfNone, bpfZero, bpfNoise, bpfCustom };

// Float arrays of one plan: Channels[i] points into Storage[i].
template <typename Sample>
struct TPlanFloatBuffers {
    std::vector<std::vector<Sample>> Storage;
    std::vector<Sample*> Channels;
    void Resize(int32_t channelCount, uint32_t bufferSize);
};

// Everything a block reads, fixed when the plan is built. The block loads the current plan once and
// uses only it, so a setter on the GUI thread never changes what a running block sees.
struct TBlockPlan {
    IStdCallAsio* Driver = nullptr;
    TAsioBufferInfo* InputBuffers = nullptr;
    TAsioBufferInfo* OutputBuffers = nullptr;
    int32_t InputCount = 0, OutputCount = 0;
    uint32_t BufferSize = 0;
    std::vector<int32_t> OutputSampleBytes;  // per output: bytes of one sample in the driver's half
    std::vector<TInConverter> InConverters;
    std::vector<TOutConverter> OutConverters;
    // The float side (TCustomAsioHost).
    TConvertMethod ConvertMethod = TConvertMethod::cmNone;
    TClipBuffer Clip{};
    bool Clipping = false;
    TBufferPreFill InPreFill = TBufferPreFill::bpfNone;
    TBufferPreFill OutPreFill = TBufferPreFill::bpfNone;
    bool InputMonitor = false;
    TASIOGenerator* Generator = nullptr;
    // Shared with the plan before when precision and shape stay: the arrays keep what the last block
    // left in them (an output the handler leaves alone repeats its last block).
    std::shared_ptr<TPlanFloatBuffers<float>> SingleIn, SingleOut;
    std::shared_ptr<TPlanFloatBuffers<double>> DoubleIn, DoubleOut;
};

class TCustomAsioHostBasic;
using THostNotifyEvent = std::function<void(TCustomAsioHostBasic& sender)>;
using TSamplePositionUpdateEvent = std::function<void(TCustomAsioHostBasic& sender, int64_t samplePosition)>;
using TBufferSwitchEventNative =
    std::function<void(TCustomAsioHostBasic& sender, const TAsioBufferInfo* bufferInfo, int32_t bufferIndex)>;
// A failure that happened away from a caller: an exception inside a block (reported once per run),
// or a driver-requested reset that failed.
using THostErrorEvent = std::function<void(TCustomAsioHostBasic& sender, const std::string& message)>;

class TCustomAsioHostBasic : private IGuiMessageSource {
public:
    // Throws EAsioHostError "Only one Asio host is allowed per instance" while another host lives.
    explicit TCustomAsioHostBasic(const TAsioHostEnvironment& environment);
    virtual ~TCustomAsioHostBasic();
    TCustomAsioHostBasic(const TCustomAsioHostBasic&) = delete;
    TCustomAsioHostBasic& operator=(const TCustomAsioHostBasic&) = delete;

    // Raises OnCreate: call once the stored properties have been applied.
    void Loaded();

    // ---- Properties -------------------------------------------------------------------------
    bool Active() const noexcept { return FActive; }
    virtual void SetActive(bool value);
    TAsioTimeSub& AsioTime() noexcept { return FAsioTime; }
    int32_t BufferMinimum() const noexcept { return FMin; }
    int32_t BufferMaximum() const noexcept { return FMax; }
    int32_t BufferPreferredSize() const noexcept { return FPref; }
    int32_t BufferGranularity() const noexcept { return FGran; }
    uint32_t BufferSize() const noexcept { return FBufferSize; }
    bool BuffersCreated() const noexcept { return FBuffersCreated; }
    TAsioCanDos CanDos() const noexcept { return FAsioCanDos; }
    int32_t DriverIndex() const noexcept { return FDriverIndex; }
    virtual void SetDriverIndex(int32_t value);
    const std::vector<std::string>& DriverList() const noexcept { return FAsioDriverList.NameList(); }
    const std::string& DriverName() const noexcept { return FDriverName; }
    virtual void SetDriverName(const std::string& value);
    int32_t DriverVersion() const noexcept { return FDriverVersion; }
    int32_t InputChannelCount() const noexcept { return FInputChannelCount; }
    int32_t OutputChannelCount() const noexcept { return FOutputChannelCount; }
    int32_t InputLatency() const noexcept { return FInputLatency; }
    int32_t OutputLatency() const noexcept { return FOutputLatency; }
    double SampleRate() const noexcept { return FSampleRate.load(std::memory_order_relaxed); }
    virtual void SetSampleRate(double value);
    TAsioSupports Supports() const noexcept { return FAsioSupports.load(std::memory_order_relaxed); }
    void SetSupports(TAsioSupports value) noexcept { FAsioSupports.store(value, std::memory_order_relaxed); }
    bool DriverOpen() const noexcept { return FDriver != nullptr; }
    // Blocks whose handlers threw since the host was created.
    uint32_t BlockFaultCount() const noexcept { return FBlockFaultCount.load(std::memory_order_relaxed); }

    // ---- Operations -------------------------------------------------------------------------
    virtual void OpenDriver();
    virtual void CloseDriver();
    virtual void Reset();
    virtual void ControlPanel();
    virtual int32_t CanSampleRate(double sampleRate);
    virtual int32_t GetNumDrivers() const;
    void SetIgnoredDriver(const TGuid& ignore);
    TAsioChannelInfo GetInputChannelInfo(int32_t index) const;
    TAsioChannelInfo GetOutputChannelInfo(int32_t index) const;
    virtual void SetInputGain(int32_t channel, int32_t gain);
    virtual void SetOutputGain(int32_t channel, int32_t gain);
    virtual int32_t GetInputMeter(int32_t channel);
    virtual int32_t GetOutputMeter(int32_t channel);

    // ---- Events -----------------------------------------------------------------------------
    THostNotifyEvent OnCreate, OnDestroy, OnDriverChanged, OnReset, OnLatencyChanged, OnBuffersCreate,
        OnBuffersDispose;
    // OnSampleRateChanged may arrive on the driver's notification thread (JACK's, while the driver
    // holds its link lock), not on the GUI thread, right after SampleRate() took the new rate. A
    // handler takes the engine lock only (to retune the generator) and hands anything that touches
    // the window, such as refreshing a sample-rate label, to the GUI thread through the GUI queue's
    // Post. It must not call back into the host or the driver, and must not wait for the GUI thread.
    THostNotifyEvent OnSampleRateChanged;
    TSamplePositionUpdateEvent OnUpdateSamplePos;
    TBufferSwitchEventNative OnBufferSwitch;  // the block event of this base class only
    THostErrorEvent OnError;

    // The callbacks handed to every driver; they reach the host through the current-host reference.
    static const TAsioCallbacks& DriverCallbacks() noexcept;
    static TCustomAsioHostBasic* CurrentHost() noexcept;

protected:
    virtual bool PrepareBuffers();
    virtual void BufferSwitch(int32_t index);
    virtual void BufferSwitchTimeInfo(int32_t index, const TAsioTime& params);
    virtual void ReleaseBuffers();
    virtual void ReadBufferSizes();

    // Stops, closes and leaves the current-host role; run by the most derived destructor first, so
    // no block runs on buffers that are being freed. Runs once.
    void ShutDown() noexcept;

    // The plan as the block sees it: set while buffers exist, null otherwise.
    const TBlockPlan* BlockPlan() const noexcept { return FPlan.load(std::memory_order_acquire); }
    IStdCallAsio* BlockDriver() const noexcept {
        const TBlockPlan* plan = BlockPlan();
        return plan ? plan->Driver : nullptr;
    }
    TAsioBufferInfo* InputBuffers() const noexcept { return FInputBuffers; }
    TAsioBufferInfo* OutputBuffers() const noexcept { return FOutputBuffers; }
    const std::vector<TAsioChannelInfo>& OutputChannelInfos() const noexcept { return FOutputChannelInfos; }
    // Step 2 of every block: OnUpdateSamplePos on the block's thread.
    void DispatchSamplePosition(const TAsioTime& params);
    // The exception path of a block: silence in this half, the GUI thread told once per run.
    static void SilenceOutputs(const TBlockPlan& plan, int32_t index) noexcept;
    void NoteBlockFault(const char* message) noexcept;
    // GUI thread: builds a plan from the current buffers and settings and publishes it; withdraws the
    // plan while no buffers exist. A plan replaced while the stream runs lives until it stops.
    void PublishPlan();
    // Fills the float side of a new plan; the base plan's part is already in place.
    virtual void FillBlockPlan(TBlockPlan&) {}
    // Called while no block can run (stream stopped): lets subclasses free replaced handlers.
    virtual void BlocksStopped() {}

private:
    friend struct TAsioHostCallbacks;
    enum class THostMessage { DriverRequest, SamplePosition, DeferredBlock, DeferredBlockTimeInfo, Reset, BlockFault };
    // What a driver thread leaves for the GUI thread: copied into a preallocated cell.
    struct TMailboxMessage {
        THostMessage Message = THostMessage::DriverRequest;
        int32_t WParam = 0, LParam = 0;
        TAsioTime Time{};  // the driver's record of a deferred time-info block
        char Text[256] = {};  // what a failed block threw
    };
    static constexpr size_t kMailboxCapacity = 64;

    size_t PendingMessages() const noexcept override;
    size_t RunMessages() override;
    void RetireReplacedPlans() noexcept;
    void StreamStopped();

    void ClearDriverInfo();
    void ClearDriverBuffers() noexcept;
    void QueryCanDos();
    void QueryClockSources();
    void ReadSampleRate();
    void PostHostMessage(THostMessage message, int32_t wParam, int32_t lParam) noexcept;
    void PostMailboxMessage(const TMailboxMessage& record) noexcept;
    void PostDeferredTimeInfoBlock(const TAsioTime& params, int32_t index) noexcept;
    void HandleHostMessage(THostMessage message, int32_t wParam, int32_t lParam);
    void ResetFromDriverRequest();

    const IRegistry& FRegistry;
    IModuleLoader& FLoader;
    IGuiQueue& FGuiQueue;
    TRealtimeMailbox<TMailboxMessage, kMailboxCapacity> FMailbox;
    std::atomic<uint32_t> FDroppedMessages{0};
    bool FShutDown = false;

    int32_t FMin = 0, FMax = 0, FPref = 0, FGran = 0;
    std::shared_ptr<IStdCallAsio> FDriver;
    std::atomic<const TBlockPlan*> FPlan{nullptr};
    std::vector<std::unique_ptr<TBlockPlan>> FPlans;  // the current plan last; older ones until the stream stops
    TAsioTimeSub FAsioTime;
    int32_t FEngineVersion = 2;
    bool FBuffersCreated = false;
    TAsioCanDos FAsioCanDos = 0;
    TAsioDriverList FAsioDriverList;
    TAsioCallbacks FCallbacks;
    std::unique_ptr<unsigned char[]> FUnAlignedBuffer;
    std::atomic<double> FSampleRate{44100.0};
    TAsioBufferInfo* FInputBuffers = nullptr;
    TAsioBufferInfo* FOutputBuffers = nullptr;
    bool FActive = false;
    int32_t FDriverIndex = -1;
    std::string FDriverName;
    int32_t FDriverVersion = 0;
    int32_t FInputLatency = 0, FOutputLatency = 0;
    int32_t FInputChannelCount = 0, FOutputChannelCount = 0;
    uint32_t FBufferSize = 0;
    std::vector<TAsioChannelInfo> FInputChannelInfos, FOutputChannelInfos;
    std::vector<TInConverter> FInConverters;
    std::vector<TOutConverter> FOutConverters;
    std::atomic<TAsioSupports> FAsioSupports{assSupportsTimeInfo | assSupportsTimeCode};

    std::atomic<bool> FBlockFaultReported{false};
    std::atomic<uint32_t> FBlockFaultCount{0};
};

enum class TAsioOutputDither { odNone, odUDF, odTDF };
using TConvertOptimizations = uint32_t;
inline constexpr TConvertOptimizations coSSE = 1u << 0;
inline constexpr TConvertOptimizations co3DNow = 1u << 1;

class TCustomAsioHost : public TCustomAsioHostBasic {
public:
    explicit TCustomAsioHost(const TAsioHostEnvironment& environment);
    ~TCustomAsioHost() override;

    TConvertMethod ConvertMethod() const noexcept { return FConvertMethod; }
    void SetConvertMethod(TConvertMethod value);
    TConvertOptimizations ConvertOptimizations() const noexcept { return FConvertOptimizations; }
    void SetConvertOptimizations(TConvertOptimizations value);
    TASIOGenerator* CustomGenerator() const noexcept { return FAsioGenerator; }
    void SetCustomGenerator(TASIOGenerator* value);
    bool InputMonitor() const noexcept { return FInputMonitor; }
    void SetInputMonitor(bool value);
    TAsioOutputDither OutputDither() const noexcept { return FOutputDither; }
    void SetOutputDither(TAsioOutputDither value);
    TBufferPreFill PreFillInBuffer() const noexcept { return FInBufferPreFill; }
    void SetPreFillInBuffer(TBufferPreFill value);
    TBufferPreFill PreFillOutBuffer() const noexcept { return FOutBufferPreFill; }
    void SetPreFillOutBuffer(TBufferPreFill value);
    TPreventClipping PreventClipping() const noexcept { return FPreventClipping; }
    void SetPreventClipping(TPreventClipping value);

    // Block settings (the setters above) may change while the stream runs: each change publishes a
    // new plan, and a block sees the old plan or the new one, whole.
    // The handlers may be replaced while the stream runs; the block sees either the old or the new
    // handler, whole. A change of precision (none, 32-bit, 64-bit handler) publishes a plan with new
    // float arrays; the arrays of the old plan stay until the stream stops.
    TBufferSwitchEvent32 OnBufferSwitch32() const noexcept { return FOnBufferSwitch32.Load(); }
    void SetOnBufferSwitch32(const TBufferSwitchEvent32& handler);
    TBufferSwitchEvent64 OnBufferSwitch64() const noexcept { return FOnBufferSwitch64.Load(); }
    void SetOnBufferSwitch64(const TBufferSwitchEvent64& handler);
    TBufferSwitchEventNative OnBufferSwitchNative;

    // The float arrays of the current plan (for inspection; valid until the next plan).
    TArrayOfSingleFixedArray SingleInBuffer() const noexcept;
    TArrayOfSingleFixedArray SingleOutBuffer() const noexcept;
    TArrayOfDoubleFixedArray DoubleInBuffer() const noexcept;
    TArrayOfDoubleFixedArray DoubleOutBuffer() const noexcept;

protected:
    bool PrepareBuffers() override;
    void BufferSwitchTimeInfo(int32_t index, const TAsioTime& params) override;
    void ReadBufferSizes() override;
    void BlocksStopped() override;
    void FillBlockPlan(TBlockPlan& plan) override;

    virtual void ConvertMethodChanged();
    virtual void ConvertOptimizationsChanged();
    virtual void CustomGeneratorChanged();
    virtual void PreventClippingChanged();
    virtual void UpdateFloatBuffers();

private:
    template <typename Sample>
    void ProcessBlock(const TBlockPlan& plan, int32_t index, const TPlanFloatBuffers<Sample>& in,
                      const TPlanFloatBuffers<Sample>& out);
    void UpdateConvertMethod();

    TPreventClipping FPreventClipping = TPreventClipping::pcNone;
    TBufferPreFill FInBufferPreFill = TBufferPreFill::bpfNone;
    TBufferPreFill FOutBufferPreFill = TBufferPreFill::bpfNone;
    TPublishedEvent<TBufferSwitchEvent32> FOnBufferSwitch32;
    TPublishedEvent<TBufferSwitchEvent64> FOnBufferSwitch64;
    TASIOGenerator* FAsioGenerator = nullptr;
    bool FInputMonitor = false;
    TConvertOptimizations FConvertOptimizations = coSSE | co3DNow;
    TClipBuffer FClipPrevent{&ClipDigital32, &ClipDigital64};
    TConvertMethod FConvertMethod = TConvertMethod::cmNone;
    TAsioOutputDither FOutputDither = TAsioOutputDither::odNone;
};

// The host as the program uses it.
class TAsioHost final : public TCustomAsioHost {
public:
    using TCustomAsioHost::TCustomAsioHost;
    // Stops and closes before any base destructor runs: a block still on the driver's thread must
    // finish while the whole object is intact.
    ~TAsioHost() override { ShutDown(); }
};

}  // namespace quenthal
