// The four process-wide driver callbacks, the host messages that carry driver requests and deferred
// blocks to the GUI thread, and the base per-block flow.
#include "asio/AsioHost.h"

#include <cstring>

namespace quenthal {

namespace {
// The sample-position message of the last block: rewritten by every block, read right away by the
// same thread.
struct TSamplePositionMessage {
    // The high and low 32-bit halves of the block's 64-bit sample position.
    std::atomic<uint32_t> Hi{0};
    std::atomic<uint32_t> Lo{0};
} gSamplePositionMessage;

// With no host, every support question is answered yes; otherwise the host's Supports flags
// decide.
bool AnswersSupport(TCustomAsioHostBasic* host, TAsioSupports flag) noexcept {
    return host == nullptr || (host->Supports() & flag) != 0;
}
}  // namespace

// Exceptions never leave a callback: the driver's thread has no one to hand them to.
struct TAsioHostCallbacks {
    // directProcess 1 runs the block now on the driver's thread. 0 posts it for the GUI thread.
    // Any other value is ignored.
    static void BufferSwitch(int32_t doubleBufferIndex, TAsioBool directProcess) noexcept {
        TCustomAsioHostBasic* host = TCustomAsioHostBasic::CurrentHost();
        if (!host) return;
        try {
            if (directProcess == 1) {
                host->BufferSwitch(doubleBufferIndex);
            } else if (directProcess == 0) {
                host->PostHostMessage(TCustomAsioHostBasic::THostMessage::DeferredBlock, 1, doubleBufferIndex);
            }
        } catch (...) {
        }
    }

    // A null record is ignored. A deferred block carries its own copy of the record. The answer is
    // null in every case.
    static TAsioTime* BufferSwitchTimeInfo(TAsioTime* params, int32_t doubleBufferIndex,
                                           TAsioBool directProcess) noexcept {
        TCustomAsioHostBasic* host = TCustomAsioHostBasic::CurrentHost();
        if (!host || !params) return nullptr;
        try {
            if (directProcess == 1) {
                host->BufferSwitchTimeInfo(doubleBufferIndex, *params);
            } else if (directProcess == 0) {
                host->PostDeferredTimeInfoBlock(*params, doubleBufferIndex);
            }
        } catch (...) {
        }
        return nullptr;
    }

    static void SampleRateDidChange(TAsioSampleRate sampleRate) noexcept {
        TCustomAsioHostBasic* host = TCustomAsioHostBasic::CurrentHost();
        if (!host) return;
        try {
            // SetSampleRate applies its own checks. OnSampleRateChanged still fires when it
            // changed nothing.
            host->SetSampleRate(sampleRate);
            if (host->OnSampleRateChanged) host->OnSampleRateChanged(*host);
        } catch (...) {
        }
    }

    // The driver's queries are answered here, while its requests are only posted. DriverRequest 0
    // later runs a reset on the GUI thread; 3 rereads the latencies. Without a host, these
    // requests are answered 0.
    static int32_t AsioMessage(int32_t selector, int32_t, void*, double*) noexcept {
        TCustomAsioHostBasic* host = TCustomAsioHostBasic::CurrentHost();
        using M = TCustomAsioHostBasic::THostMessage;
        try {
            switch (selector) {
                // Every selector the driver asks about is reported as supported; the cases below
                // give each one's real answer.
                case kAsioSelectorSupported: return 1;
                case kAsioEngineVersion: return host ? host->FEngineVersion : 2;
                case kAsioResetRequest:
                case kAsioBufferSizeChange:
                    if (!host) return 0;
                    host->PostHostMessage(M::DriverRequest, 0, 0);
                    return 1;
                case kAsioResyncRequest:
                case kAsioLatenciesChanged:
                    if (!host) return 0;
                    host->PostHostMessage(M::DriverRequest, 3, 0);
                    return 1;
                case kAsioSupportsTimeInfo: return AnswersSupport(host, assSupportsTimeInfo) ? 1 : 0;
                case kAsioSupportsTimeCode: return AnswersSupport(host, assSupportsTimeCode) ? 1 : 0;
                case kAsioSupportsInputMonitor: return AnswersSupport(host, assSupportsInputMonitor) ? 1 : 0;
                default: return 0;
            }
        } catch (...) {
            return 0;
        }
    }
};

const TAsioCallbacks& HostDriverCallbacks() noexcept {
    // The member order must match TAsioCallbacks. The static table is built once and outlives
    // every host.
    static const TAsioCallbacks callbacks{&TAsioHostCallbacks::BufferSwitch, &TAsioHostCallbacks::SampleRateDidChange,
                                          &TAsioHostCallbacks::AsioMessage, &TAsioHostCallbacks::BufferSwitchTimeInfo};
    return callbacks;
}

// ---- Host messages -------------------------------------------------------------------------------

// Driver thread: one copy into a preallocated cell and a wake-up, nothing else. A full mailbox means
// the GUI thread has not run for 64 messages; the message is dropped and counted.
void TCustomAsioHostBasic::PostMailboxMessage(const TMailboxMessage& record) noexcept {
    // The GUI thread is woken only when the message was stored.
    if (FMailbox.Push(record)) FGuiQueue.Wake();
    else FDroppedMessages.fetch_add(1, std::memory_order_relaxed);
}

void TCustomAsioHostBasic::PostHostMessage(THostMessage message, int32_t wParam, int32_t lParam) noexcept {
    TMailboxMessage record;
    record.Message = message;
    record.WParam = wParam;
    record.LParam = lParam;
    PostMailboxMessage(record);
}

// The driver's time record travels with the deferred block, so the driver thread never writes the
// record the GUI thread may be reading; it becomes AsioTime's record when the block runs.
void TCustomAsioHostBasic::PostDeferredTimeInfoBlock(const TAsioTime& params, int32_t index) noexcept {
    TMailboxMessage record;
    record.Message = THostMessage::DeferredBlockTimeInfo;
    // The wParam value 2 matches the time-info code of DriverRequest, though HandleHostMessage
    // ignores wParam for this message.
    record.WParam = 2;
    record.LParam = index;
    record.Time = params;
    PostMailboxMessage(record);
}

size_t TCustomAsioHostBasic::PendingMessages() const noexcept { return FMailbox.Size(); }

// GUI thread: each message of the mailbox, in the order the driver left them.
size_t TCustomAsioHostBasic::RunMessages() {
    // Counts every message taken from the mailbox, including the ones skipped below.
    size_t ran = 0;
    TMailboxMessage record;
    while (FMailbox.Pop(record)) {
        ++ran;
        switch (record.Message) {
            case THostMessage::DeferredBlockTimeInfo:
                // Without a block driver, the message is dropped before its record can overwrite
                // AsioTime's record.
                if (!BlockDriver()) break;
                FAsioTime.Record() = record.Time;
                HandleHostMessage(record.Message, record.WParam, record.LParam);
                break;
            case THostMessage::BlockFault:
                // Only the first fault since the last reset of the fault flag reaches this point;
                // see NoteBlockFault.
                if (OnError) OnError(*this, std::string("Exception in the audio block: ") + record.Text);
                break;
            default: HandleHostMessage(record.Message, record.WParam, record.LParam); break;
        }
    }
    return ran;
}

void TCustomAsioHostBasic::HandleHostMessage(THostMessage message, int32_t wParam, int32_t lParam) {
    switch (message) {
        case THostMessage::DriverRequest:
            if (!FDriver) return;
            // The DriverRequest codes are 0 reset, 1 block, 2 block with the stored time record,
            // and 3 reread latencies.
            switch (wParam) {
                case 0: ResetFromDriverRequest(); break;
                case 1: BufferSwitch(lParam); break;
                case 2: BufferSwitchTimeInfo(lParam, FAsioTime.Record()); break;
                case 3:
                    FDriver->GetLatencies(&FInputLatency, &FOutputLatency);
                    if (OnLatencyChanged) OnLatencyChanged(*this);
                    break;
                default: break;
            }
            break;
        case THostMessage::SamplePosition:
            // Rebuilds the 64-bit position. Passing lParam through uint32_t keeps a negative value
            // from spilling into the high half. For example, wParam 1 with lParam -1 gives
            // 0x1FFFFFFFF.
            if (OnUpdateSamplePos)
                OnUpdateSamplePos(*this, static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(wParam)) << 32) |
                                                              static_cast<uint32_t>(lParam)));
            break;
        case THostMessage::DeferredBlock:
            if (BlockDriver()) BufferSwitch(lParam);
            break;
        case THostMessage::DeferredBlockTimeInfo:
            if (BlockDriver()) BufferSwitchTimeInfo(lParam, FAsioTime.Record());
            break;
        case THostMessage::Reset: ResetFromDriverRequest(); break;
        case THostMessage::BlockFault: break;  // carries no action of its own; see RunMessages
    }
}

// A queued closure has no caller to take an exception: a failed reset is reported through OnError.
void TCustomAsioHostBasic::ResetFromDriverRequest() {
    // Only std::exception is caught; anything else reaches the caller of RunMessages.
    try {
        Reset();
    } catch (const std::exception& error) {
        if (OnError) OnError(*this, error.what());
    }
}

// ---- The base block flow -------------------------------------------------------------------------

void TCustomAsioHostBasic::BufferSwitch(int32_t index) {
    // A driver without time info gets its record built here. The time code is cleared, and the
    // sample position and system time are asked for. Their valid flags are set only when that call
    // succeeds.
    IStdCallAsio* driver = BlockDriver();
    if (!driver) return;
    TAsioTime& record = FAsioTime.Record();
    record.TimeCode = TAsioTimeCode{};
    if (driver->GetSamplePosition(&record.TimeInfo.SamplePosition, &record.TimeInfo.SystemTime) == kAsioOK)
        record.TimeInfo.Flags |= atSystemTimeValid | atSamplePositionValid;
    BufferSwitchTimeInfo(index, record);
}

// Splits the position into the two message words and handles the message at once, on the calling
// thread.
void TCustomAsioHostBasic::DispatchSamplePosition(const TAsioTime& params) {
    gSamplePositionMessage.Hi.store(params.TimeInfo.SamplePosition.Hi, std::memory_order_relaxed);
    gSamplePositionMessage.Lo.store(params.TimeInfo.SamplePosition.Lo, std::memory_order_relaxed);
    HandleHostMessage(THostMessage::SamplePosition,
                      static_cast<int32_t>(gSamplePositionMessage.Hi.load(std::memory_order_relaxed)),
                      static_cast<int32_t>(gSamplePositionMessage.Lo.load(std::memory_order_relaxed)));
}

void TCustomAsioHostBasic::BufferSwitchTimeInfo(int32_t index, const TAsioTime& params) {
    const TBlockPlan* plan = BlockPlan();
    // The plan is read once, and index must be 0 or 1, the two halves of the double buffer.
    if (!plan || (index != 0 && index != 1)) return;
    try {
        DispatchSamplePosition(params);
        if (OnBufferSwitch) OnBufferSwitch(*this, plan->InputBuffers, index);
    } catch (const std::exception& error) {
        SilenceOutputs(*plan, index);
        NoteBlockFault(error.what());
    } catch (...) {
        SilenceOutputs(*plan, index);
        NoteBlockFault("unknown exception");
    }
    // OutputReady follows every block that had a plan, including a block that faulted.
    plan->Driver->OutputReady();
}

void TCustomAsioHostBasic::SilenceOutputs(const TBlockPlan& plan, int32_t index) noexcept {
    if (!plan.OutputBuffers || (index != 0 && index != 1)) return;
    for (int32_t i = 0; i < plan.OutputCount; ++i) {
        void* half = plan.OutputBuffers[i].Buffers[index];
        if (half)
            std::memset(half, 0, static_cast<size_t>(plan.BufferSize) * static_cast<size_t>(plan.OutputSampleBytes[i]));
    }
}

// Every fault is counted, but only the first is posted until FBlockFaultReported is reset by
// PrepareBuffers or by a start. strncpy copies at most one byte less than Text holds.
void TCustomAsioHostBasic::NoteBlockFault(const char* message) noexcept {
    FBlockFaultCount.fetch_add(1, std::memory_order_relaxed);
    if (FBlockFaultReported.exchange(true, std::memory_order_acq_rel)) return;
    TMailboxMessage record;
    record.Message = THostMessage::BlockFault;
    std::strncpy(record.Text, message ? message : "", sizeof record.Text - 1);
    PostMailboxMessage(record);
}

}  // namespace quenthal
