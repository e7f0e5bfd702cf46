// The block path under the interposer: on the driver's thread, from the callback's entry to its
// return, nothing is allocated or freed and no lock is taken but the engine lock.
#include "engine/GeneratorCore.h"
#include "tests/realtime/RealtimeInterposer.h"
#include "tests/support/AsioTestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <exception>
#include <thread>

namespace quenthal::test {
namespace {

TEST(RealtimeInterposer, SeesAllocationsAndForeignLocksInsideABlockOnly) {
    ResetRealtimeCounts();
    std::mutex foreign, allowed;
    AllowLock(&allowed);
    int* volatile outside = new int(1);  // outside: not counted
    delete outside;
    EnterBlock();
    int* volatile inside = new int(2);  // volatile: the allocation cannot be elided
    { std::lock_guard<std::mutex> lock(foreign); }
    { std::lock_guard<std::mutex> lock(allowed); }
    LeaveBlock();
    delete inside;
    const TRealtimeCounts counts = RealtimeCounts();
    EXPECT_EQ(counts.Allocations, 1u);
    EXPECT_EQ(counts.Frees, 0u);
    EXPECT_EQ(counts.ForeignLocks, 1u);
    EXPECT_EQ(counts.AllowedLocks, 1u);
    AllowLock(nullptr);
}

// Every sample type on some channel, the sine renderer with three sines per output, digital clipping:
// the whole path a block takes, on the driver's own thread at the block rate.
TEST(HostRealtime, BlockPathAllocatesNothingAndLocksOnlyTheEngineLock) {
    TAsioTestEnvironment env;
    auto control = env.AddDriver("Realtime");
    const std::vector<int32_t> types{0, 1, 2, 3, 4, 8, 9, 10, 11, 16, 17, 18, 19, 20, 24, 25, 26, 27};
    control->Script.OutputTypes = types;
    control->Script.InputTypes = types;
    control->Script.OutputChannels = static_cast<int32_t>(types.size());
    control->Script.InputChannels = static_cast<int32_t>(types.size());
    control->Script.PreferredSize = 256;
    control->Script.Threaded = true;
    control->BeforeBlock = &EnterBlock;
    control->AfterBlock = &LeaveBlock;

    TGeneratorCore core;
    core.SetSamplerate(48000);
    core.SetChannelCount(static_cast<int32_t>(types.size()));
    core.SetSineCount(3);

    TAsioHost host(env.HostEnvironment());
    host.SetPreventClipping(TPreventClipping::pcDigital);
    host.SetInputMonitor(true);
    host.SetOnBufferSwitch32(TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchSine32>(&core));
    host.SetDriverIndex(0);
    ASSERT_TRUE(host.BuffersCreated());
    AllowLock(&core.FCriticalSection);
    ResetRealtimeCounts();

    for (bool timeInfo : {true, false}) {
        control->Script.ThreadUsesTimeInfo = timeInfo;
        const uint64_t before = control->BlocksDelivered.load();
        host.SetActive(true);
        ASSERT_TRUE(host.Active());
        while (control->BlocksDelivered.load() < before + 30) {
            // The GUI thread swaps the handler and writes parameters meanwhile; that side may allocate.
            host.SetOnBufferSwitch32(TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchSine32>(&core));
            core.FMainGainL.store(0.5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        host.SetActive(false);
    }

    const TRealtimeCounts counts = RealtimeCounts();
    EXPECT_EQ(counts.Allocations, 0u);
    EXPECT_EQ(counts.Frees, 0u);
    EXPECT_EQ(counts.ForeignLocks, 0u);
    EXPECT_GE(counts.AllowedLocks, 60u) << "the renderer took the engine lock once per block";
    EXPECT_EQ(control->OutputReadyCount.load(), control->BlocksDelivered.load());
    AllowLock(nullptr);
}

// A renderer that throws in every block. Throwing allocates the exception object (the C++ runtime
// does, in the renderer's frame); everything after it is the host's: the catch, the silence, the
// report to the GUI thread. So the only allocation is the exception, freed when the host has caught it.
// Carries its text as a literal, so throwing it allocates the exception object only (a
// std::runtime_error would allocate its message too).
struct TRendererBroke : std::exception {
    const char* what() const noexcept override { return "renderer broke"; }
};

struct TThrowingRenderer {
    std::atomic<uint64_t> Throws{0};
    static void Render(void* self, void*, const TArrayOfSingleFixedArray&, const TArrayOfSingleFixedArray&) {
        static_cast<TThrowingRenderer*>(self)->Throws.fetch_add(1, std::memory_order_relaxed);
        throw TRendererBroke();
    }
    TBufferSwitchEvent32 Event() { return TBufferSwitchEvent32{this, &Render}; }
};

class HostRealtimePaths : public ::testing::Test {
protected:
    void SetUp() override {
        Control = Env.AddDriver("Realtime");
        Control->Script.OutputTypes = {18, 19};
        Control->Script.InputTypes = {18};
        Control->Script.OutputChannels = 2;
        Control->Script.InputChannels = 1;
        Control->Script.PreferredSize = 256;
        Control->Script.Threaded = true;
        Control->BeforeBlock = &EnterBlock;
        Control->AfterBlock = &LeaveBlock;
        Host = std::make_unique<TAsioHost>(Env.HostEnvironment());
        Host->OnError = [this](TCustomAsioHostBasic&, const std::string& message) { Errors.push_back(message); };
    }
    void TearDown() override { AllowLock(nullptr); }
    // Runs the stream until `blocks` more blocks went through, draining the GUI queue meanwhile (that
    // side may allocate).
    void Play(uint64_t blocks) {
        const uint64_t before = Control->BlocksDelivered.load();
        ResetRealtimeCounts();
        Host->SetActive(true);
        ASSERT_TRUE(Host->Active());
        while (Control->BlocksDelivered.load() < before + blocks) {
            Env.Gui.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Host->SetActive(false);
    }
    TAsioTestEnvironment Env;
    std::shared_ptr<TScriptedDriverControl> Control;
    std::unique_ptr<TAsioHost> Host;
    std::vector<std::string> Errors;
};

TEST_F(HostRealtimePaths, AThrowingRendererCostsOnlyItsOwnExceptionObject) {
    TThrowingRenderer renderer;
    Host->SetOnBufferSwitch32(renderer.Event());
    Host->SetDriverIndex(0);
    ASSERT_TRUE(Host->BuffersCreated());
    Play(30);
    const TRealtimeCounts counts = RealtimeCounts();
    const uint64_t throws = renderer.Throws.load();
    EXPECT_GE(throws, 30u);
    EXPECT_EQ(counts.Allocations, throws) << "one exception object per throw, nothing of the host's";
    EXPECT_EQ(counts.Frees, throws);
    EXPECT_EQ(counts.ForeignLocks, 0u);
    Env.Gui.Drain();
    EXPECT_EQ(Errors, std::vector<std::string>{"Exception in the audio block: renderer broke"});
    EXPECT_EQ(Host->BlockFaultCount(), throws);
}

TEST_F(HostRealtimePaths, DeferredBlocksLeaveTheDriverThreadWithoutAllocatingOrLocking) {
    TGeneratorCore core;
    core.SetSamplerate(48000);
    core.SetChannelCount(2);
    core.SetSineCount(3);
    Host->SetOnBufferSwitch32(TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchSine32>(&core));
    Host->SetDriverIndex(0);
    ASSERT_TRUE(Host->BuffersCreated());
    uint64_t ran = 0;
    Host->OnUpdateSamplePos = [&](TCustomAsioHostBasic&, int64_t) { ++ran; };
    for (bool timeInfo : {true, false}) {
        Control->Script.ThreadUsesTimeInfo = timeInfo;
        Control->Script.ThreadDirectProcess = 0;
        Play(30);
        const TRealtimeCounts counts = RealtimeCounts();
        EXPECT_EQ(counts.Allocations, 0u) << "time info " << timeInfo;
        EXPECT_EQ(counts.Frees, 0u) << "time info " << timeInfo;
        EXPECT_EQ(counts.ForeignLocks, 0u) << "time info " << timeInfo;
        EXPECT_EQ(counts.AllowedLocks, 0u) << "the blocks themselves run on the GUI thread";
    }
    Env.Gui.Drain();
    EXPECT_GT(ran, 0u) << "the deferred blocks ran on the GUI thread";
}

TEST_F(HostRealtimePaths, EveryDriverRequestLeavesTheDriverThreadWithoutAllocatingOrLocking) {
    Host->SetDriverIndex(0);
    ASSERT_TRUE(Host->BuffersCreated());
    const TAsioCallbacks& callbacks = TCustomAsioHostBasic::DriverCallbacks();
    const int32_t selectors[] = {kAsioSelectorSupported, kAsioEngineVersion,     kAsioResetRequest,
                                 kAsioBufferSizeChange,  kAsioResyncRequest,     kAsioLatenciesChanged,
                                 kAsioSupportsTimeInfo,  kAsioSupportsTimeCode,  kAsioSupportsInputMonitor};
    for (int32_t selector : selectors) {
        ResetRealtimeCounts();
        std::thread([&] {
            EnterBlock();
            callbacks.AsioMessage(selector, 0, nullptr, nullptr);
            LeaveBlock();
        }).join();
        const TRealtimeCounts counts = RealtimeCounts();
        EXPECT_EQ(counts.Allocations, 0u) << "selector " << selector;
        EXPECT_EQ(counts.Frees, 0u) << "selector " << selector;
        EXPECT_EQ(counts.ForeignLocks, 0u) << "selector " << selector;
    }
    int resets = 0, latencies = 0;
    Host->OnReset = [&](TCustomAsioHostBasic&) { ++resets; };
    Host->OnLatencyChanged = [&](TCustomAsioHostBasic&) { ++latencies; };
    Env.Gui.Drain();
    EXPECT_EQ(resets, 2) << "reset and buffer-size change, acted on by the GUI thread";
    EXPECT_GE(latencies, 2) << "resync and latency change (a reset reads the latencies too)";
}

}  // namespace
}  // namespace quenthal::test
