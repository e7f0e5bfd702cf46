// The float side of the host: the per-block conversion path, float arrays, options and events.
#include "asio/AsioHost.h"

#include "platform/Random.h"

#include <algorithm>
#include <cstring>

namespace quenthal {

// Zero-fills channelCount arrays of bufferSize samples and points Channels at them; with 2 and
// 256, Storage holds two 256-sample vectors of zeros and Channels their two data pointers.
template <typename Sample>
void TPlanFloatBuffers<Sample>::Resize(int32_t channelCount, uint32_t bufferSize) {
    Storage.resize(static_cast<size_t>(channelCount));
    for (auto& channel : Storage) channel.assign(bufferSize, Sample(0));
    Channels.resize(Storage.size());
    // Channels is filled only after all storage is sized; a later Resize may reallocate, which
    // leaves these pointers stale until this loop runs again.
    for (size_t i = 0; i < Storage.size(); ++i) Channels[i] = Storage[i].data();
}
template struct TPlanFloatBuffers<float>;
template struct TPlanFloatBuffers<double>;

TCustomAsioHost::TCustomAsioHost(const TAsioHostEnvironment& environment) : TCustomAsioHostBasic(environment) {}

// ShutDown runs once, so after TAsioHost's destructor has run it this call does nothing; for a
// plain TCustomAsioHost it still stops blocks before this class's members go.
TCustomAsioHost::~TCustomAsioHost() { ShutDown(); }

// ---- Properties ----------------------------------------------------------------------------------

void TCustomAsioHost::SetConvertMethod(TConvertMethod value) {
    // Each setter returns early on an unchanged value, so setting the same value again publishes
    // no plan and calls no change hook.
    if (value == FConvertMethod) return;
    FConvertMethod = value;
    ConvertMethodChanged();
}

void TCustomAsioHost::SetConvertOptimizations(TConvertOptimizations value) {
    if (value == FConvertOptimizations) return;
    FConvertOptimizations = value;
    ConvertOptimizationsChanged();
}

void TCustomAsioHost::SetCustomGenerator(TASIOGenerator* value) {
    if (value == FAsioGenerator) return;
    FAsioGenerator = value;
    CustomGeneratorChanged();
}

void TCustomAsioHost::SetOutputDither(TAsioOutputDither value) {
    if (value == FOutputDither) return;
    FOutputDither = value;
    switch (value) {
        case TAsioOutputDither::odNone: UsePlainConverters(); break;
        case TAsioOutputDither::odUDF: UseUdfConverters(); break;
        case TAsioOutputDither::odTDF: UseTdfConverters(); break;
    }
}

void TCustomAsioHost::SetInputMonitor(bool value) {
    if (value == FInputMonitor) return;
    FInputMonitor = value;
    // Input monitoring and both prefill modes are plan fields, so a change reaches the block only
    // through a newly published plan.
    PublishPlan();
}

void TCustomAsioHost::SetPreFillInBuffer(TBufferPreFill value) {
    if (value == FInBufferPreFill) return;
    FInBufferPreFill = value;
    PublishPlan();
}

void TCustomAsioHost::SetPreFillOutBuffer(TBufferPreFill value) {
    if (value == FOutBufferPreFill) return;
    FOutBufferPreFill = value;
    PublishPlan();
}

void TCustomAsioHost::SetPreventClipping(TPreventClipping value) {
    if (value == FPreventClipping) return;
    FPreventClipping = value;
    PreventClippingChanged();
}

// A running block reads its plan's precision first and then that precision's handler. So a handler
// that is added is stored before the plan changes, and one that is removed goes only after the new
// plan is out: no block ever finds its plan's handler missing and plays a silent block.
void TCustomAsioHost::SetOnBufferSwitch32(const TBufferSwitchEvent32& handler) {
    // Adding a 32-bit handler, or replacing it while a 64-bit one exists, stores it first and then
    // picks the method; removing the last handler sets cmNone first, so the plan without float
    // processing is out before the handler goes.
    if (handler || FOnBufferSwitch64.Assigned()) {
        FOnBufferSwitch32.Store(handler);
        UpdateConvertMethod();
        return;
    }
    SetConvertMethod(TConvertMethod::cmNone);
    FOnBufferSwitch32.Store(handler);
}

void TCustomAsioHost::SetOnBufferSwitch64(const TBufferSwitchEvent64& handler) {
    if (handler) {
        FOnBufferSwitch64.Store(handler);
        UpdateConvertMethod();
        return;
    }
    // Removing the 64-bit handler falls back to cm32 when a 32-bit handler remains, else to
    // cmNone; that plan is published before the 64-bit handler is emptied.
    SetConvertMethod(FOnBufferSwitch32.Assigned() ? TConvertMethod::cm32 : TConvertMethod::cmNone);
    FOnBufferSwitch64.Store(handler);
}

namespace {
// Wraps the chosen float arrays of a plan as a channel view of BufferSize samples each; it is
// empty when there is no plan or that precision has no arrays, as for SingleInBuffer under cm64.
template <typename Sample>
TArrayOfFixedArray<Sample> View(const TBlockPlan* plan,
                                std::shared_ptr<TPlanFloatBuffers<Sample>> TBlockPlan::*buffers) noexcept {
    if (!plan || !(plan->*buffers)) return {};
    const auto& chosen = *(plan->*buffers);
    return {chosen.Channels.data(), static_cast<int32_t>(chosen.Channels.size()), static_cast<int32_t>(plan->BufferSize)};
}

template <typename Sample>
std::shared_ptr<TPlanFloatBuffers<Sample>> MakeFloatBuffers(int32_t channelCount, uint32_t bufferSize) {
    auto buffers = std::make_shared<TPlanFloatBuffers<Sample>>();
    buffers->Resize(channelCount, bufferSize);
    return buffers;
}
}  // namespace

TArrayOfSingleFixedArray TCustomAsioHost::SingleInBuffer() const noexcept { return View(BlockPlan(), &TBlockPlan::SingleIn); }
TArrayOfSingleFixedArray TCustomAsioHost::SingleOutBuffer() const noexcept { return View(BlockPlan(), &TBlockPlan::SingleOut); }
TArrayOfDoubleFixedArray TCustomAsioHost::DoubleInBuffer() const noexcept { return View(BlockPlan(), &TBlockPlan::DoubleIn); }
TArrayOfDoubleFixedArray TCustomAsioHost::DoubleOutBuffer() const noexcept { return View(BlockPlan(), &TBlockPlan::DoubleOut); }

// ---- Internal steps ------------------------------------------------------------------------------

void TCustomAsioHost::UpdateConvertMethod() {
    // The 64-bit handler wins when both are set, so blocks then run at double precision and the
    // 32-bit handler is not called.
    if (FOnBufferSwitch64.Assigned()) SetConvertMethod(TConvertMethod::cm64);
    else if (FOnBufferSwitch32.Assigned()) SetConvertMethod(TConvertMethod::cm32);
    else SetConvertMethod(TConvertMethod::cmNone);
}

void TCustomAsioHost::ConvertMethodChanged() { UpdateFloatBuffers(); }

void TCustomAsioHost::ConvertOptimizationsChanged() { UsePlainConverters(); }

// Publishes first so blocks use the new generator, then tells a non-null generator the current
// block size and sample rate; a null one is only removed from the plan.
void TCustomAsioHost::CustomGeneratorChanged() {
    PublishPlan();
    if (!FAsioGenerator) return;
    FAsioGenerator->SetBlockSize(BufferSize());
    FAsioGenerator->SetSampleRate(SampleRate());
}

void TCustomAsioHost::PreventClippingChanged() {
    // pcNone keeps the clip routines as they were; FillBlockPlan turns clipping off through the
    // Clipping flag instead.
    switch (FPreventClipping) {
        case TPreventClipping::pcDigital: FClipPrevent = {&ClipDigital32, &ClipDigital64}; break;
        case TPreventClipping::pcAnalog: FClipPrevent = {&ClipAnalog32, &ClipAnalog64}; break;
        case TPreventClipping::pcNone: break;
    }
    PublishPlan();
}

// The float arrays belong to the plan: a new plan, with new arrays when the precision changed.
void TCustomAsioHost::UpdateFloatBuffers() { PublishPlan(); }

// Copies the float-side settings into the plan, then reuses the previous plan's arrays when
// method, buffer size and both channel counts are unchanged; toggling input monitor, for example,
// keeps the arrays and their last contents.
void TCustomAsioHost::FillBlockPlan(TBlockPlan& plan) {
    plan.ConvertMethod = FConvertMethod;
    plan.Clip = FClipPrevent;
    plan.Clipping = FPreventClipping != TPreventClipping::pcNone;
    plan.InPreFill = FInBufferPreFill;
    plan.OutPreFill = FOutBufferPreFill;
    plan.InputMonitor = FInputMonitor;
    plan.Generator = FAsioGenerator;
    const TBlockPlan* previous = BlockPlan();
    if (previous && previous->ConvertMethod == plan.ConvertMethod && previous->BufferSize == plan.BufferSize &&
        previous->InputCount == plan.InputCount && previous->OutputCount == plan.OutputCount) {
        plan.SingleIn = previous->SingleIn;
        plan.SingleOut = previous->SingleOut;
        plan.DoubleIn = previous->DoubleIn;
        plan.DoubleOut = previous->DoubleOut;
        return;
    }
    // Otherwise only the current precision's arrays are made and the other pair stays null;
    // BufferSwitchTimeInfo dereferences only the pair that matches the plan's method.
    switch (FConvertMethod) {
        case TConvertMethod::cm32:
            plan.SingleIn = MakeFloatBuffers<float>(plan.InputCount, plan.BufferSize);
            plan.SingleOut = MakeFloatBuffers<float>(plan.OutputCount, plan.BufferSize);
            break;
        case TConvertMethod::cm64:
            plan.DoubleIn = MakeFloatBuffers<double>(plan.InputCount, plan.BufferSize);
            plan.DoubleOut = MakeFloatBuffers<double>(plan.OutputCount, plan.BufferSize);
            break;
        case TConvertMethod::cmNone: break;
    }
}

bool TCustomAsioHost::PrepareBuffers() { return TCustomAsioHostBasic::PrepareBuffers(); }

void TCustomAsioHost::ReadBufferSizes() {
    TCustomAsioHostBasic::ReadBufferSizes();
    if (FAsioGenerator) FAsioGenerator->SetBlockSize(BufferSize());
}

// Runs with the stream stopped, the point where the published events can drop handlers that were
// replaced while blocks ran.
void TCustomAsioHost::BlocksStopped() {
    FOnBufferSwitch32.Compact();
    FOnBufferSwitch64.Compact();
}

// ---- The block -----------------------------------------------------------------------------------

namespace {
template <typename Sample>
void FillNoise(Sample* data, int32_t count) noexcept {
    // Maps each Random() result r to 2r - 1: r = 0.25 gives -0.5, r = 0.75 gives 0.5.
    for (int32_t i = 0; i < count; ++i) data[i] = static_cast<Sample>(2.0 * Random() - 1.0);
}

template <typename Sample>
void CallGenerator(TASIOGenerator& generator, const TArrayOfFixedArray<Sample>& buffers, bool isOutput) {
    // The sample width chooses the 32-bit or 64-bit routine at compile time; float and double are
    // the only instantiations used here.
    if constexpr (sizeof(Sample) == 4) generator.ProcessBuffer32(buffers, isOutput);
    else generator.ProcessBuffer64(buffers, isOutput);
}

template <typename Sample>
auto InputRoutine(const TInConverter& pair) {
    if constexpr (sizeof(Sample) == 4) return pair.ic32;
    else return pair.ic64;
}
template <typename Sample>
auto OutputRoutine(const TOutConverter& pair) {
    if constexpr (sizeof(Sample) == 4) return pair.oc32;
    else return pair.oc64;
}
}  // namespace

template <typename Sample>
void TCustomAsioHost::ProcessBlock(const TBlockPlan& plan, int32_t index, const TPlanFloatBuffers<Sample>& in,
                                   const TPlanFloatBuffers<Sample>& out) {
    // Channel counts are capped at the arrays' sizes; with InputCount 4 but arrays made for 2,
    // only two inputs are converted and processed.
    const auto n = static_cast<int32_t>(plan.BufferSize);
    const auto inCount = std::min<int32_t>(plan.InputCount, static_cast<int32_t>(in.Channels.size()));
    const auto outCount = std::min<int32_t>(plan.OutputCount, static_cast<int32_t>(out.Channels.size()));
    const TArrayOfFixedArray<Sample> inView(in.Channels.data(), inCount, n);
    const TArrayOfFixedArray<Sample> outView(out.Channels.data(), outCount, n);
    // The clip routine of this precision; it may be null, which turns clipping off below even when
    // the plan asks for it.
    const auto clip = [&plan] {
        if constexpr (sizeof(Sample) == 4) return plan.Clip.cb32;
        else return plan.Clip.cb64;
    }();

    // bpfCustom without a generator, like bpfNone, leaves the arrays as the last block left them.
    auto prefill = [&](TBufferPreFill mode, const TArrayOfFixedArray<Sample>& view, bool isOutput) {
        switch (mode) {
            case TBufferPreFill::bpfZero:
                for (int32_t i = 0; i < view.Length(); ++i) std::fill(view[i], view[i] + n, Sample(0));
                break;
            case TBufferPreFill::bpfNoise:
                for (int32_t i = 0; i < view.Length(); ++i) FillNoise(view[i], n);
                break;
            case TBufferPreFill::bpfCustom:
                if (plan.Generator) CallGenerator(*plan.Generator, view, isOutput);
                break;
            case TBufferPreFill::bpfNone: break;
        }
    };

    // The driver's input is converted only when no input prefill is set; any prefill replaces the
    // recorded input. A null half pointer skips that channel.
    if (plan.InPreFill == TBufferPreFill::bpfNone) {
        for (int32_t i = 0; i < inCount; ++i)
            if (void* half = plan.InputBuffers[i].Buffers[index]) InputRoutine<Sample>(plan.InConverters[i])(half, inView[i], n);
    } else {
        prefill(plan.InPreFill, inView, false);
    }
    const bool clipping = plan.Clipping && clip;
    if (clipping)
        for (int32_t i = 0; i < inCount; ++i) clip(inView[i], n);

    // Output prefill runs before the monitor copy, so monitored channels hold the input and the
    // rest keep the prefill, all before the handler sees them.
    prefill(plan.OutPreFill, outView, true);
    if (plan.InputMonitor)
        for (int32_t i = 0; i < std::min(inCount, outCount); ++i) std::copy(inView[i], inView[i] + n, outView[i]);

    // Each precision calls only its own handler; an empty handler leaves the outputs as prefill
    // and monitor made them.
    if constexpr (sizeof(Sample) == 4) {
        if (const TBufferSwitchEvent32 handler = OnBufferSwitch32()) handler(this, inView, outView);
    } else {
        if (const TBufferSwitchEvent64 handler = OnBufferSwitch64()) handler(this, inView, outView);
    }

    // Outputs are clipped after the handler and before conversion, so the driver's half gets the
    // limited values.
    if (clipping)
        for (int32_t i = 0; i < outCount; ++i) clip(outView[i], n);
    for (int32_t i = 0; i < outCount; ++i)
        if (void* half = plan.OutputBuffers[i].Buffers[index]) OutputRoutine<Sample>(plan.OutConverters[i])(outView[i], half, n);
}

void TCustomAsioHost::BufferSwitchTimeInfo(int32_t index, const TAsioTime& params) {
    const TBlockPlan* plan = BlockPlan();
    // No plan means no buffers, and an index other than 0 or 1 names no half; both cases return at
    // once, without OutputReady.
    if (!plan || (index != 0 && index != 1)) return;
    try {
        DispatchSamplePosition(params);
        // The native event sees the driver's raw halves before any float conversion; under cmNone
        // it is the only processing the block does.
        if (OnBufferSwitchNative) OnBufferSwitchNative(*this, plan->InputBuffers, index);
        switch (plan->ConvertMethod) {
            case TConvertMethod::cm32: ProcessBlock(*plan, index, *plan->SingleIn, *plan->SingleOut); break;
            case TConvertMethod::cm64: ProcessBlock(*plan, index, *plan->DoubleIn, *plan->DoubleOut); break;
            case TConvertMethod::cmNone: break;
        }
    } catch (const std::exception& error) {
        // A throwing step silences this half's outputs and reports the fault; the block then still
        // ends in OutputReady below.
        SilenceOutputs(*plan, index);
        NoteBlockFault(error.what());
    } catch (...) {
        SilenceOutputs(*plan, index);
        NoteBlockFault("unknown exception");
    }
    plan->Driver->OutputReady();
}

}  // namespace quenthal
