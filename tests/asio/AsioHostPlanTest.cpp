// Block settings changed while the stream runs: every change publishes a new plan, and the block on
// the driver's thread sees the old plan or the new one, whole. Run under ThreadSanitizer (label tsan),
// where a setter that wrote what a running block reads, or freed float arrays under it, is reported.
#include "tests/asio/HostFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace quenthal::test {
namespace {

template <typename Sample>
struct TCountingRenderer {
    std::atomic<int> Calls{0};
    static void Render(void* self, void*, const TArrayOfFixedArray<Sample>&, const TArrayOfFixedArray<Sample>& out) {
        static_cast<TCountingRenderer*>(self)->Calls.fetch_add(1, std::memory_order_relaxed);
        for (int32_t c = 0; c < out.Length(); ++c)
            for (int32_t i = 0; i < out.BufferSize(); ++i) out[c][i] = Sample(0.25) * Sample(c + 1);
    }
    TBufferSwitchEvent<Sample> Event() { return TBufferSwitchEvent<Sample>{this, &Render}; }
};

TEST_F(HostTest, BlockSettingsAndPrecisionChangeWhileTheStreamRuns) {
    Alpha->Script.Threaded = true;
    Alpha->Script.PreferredSize = 64;
    Alpha->Script.InputChannels = 2;
    Alpha->Script.OutputChannels = 4;
    OpenAlpha();
    TCountingRenderer<float> single;
    TCountingRenderer<double> twice;
    Host->SetOnBufferSwitch32(single.Event());
    Host->SetActive(true);
    ASSERT_TRUE(Host->Active());

    // Each round changes every block setting and the precision; the block must keep running whole.
    for (int round = 0; round < 40; ++round) {
        const uint64_t before = Alpha->BlocksDelivered.load();
        Host->SetPreventClipping(round % 3 == 0   ? TPreventClipping::pcNone
                                 : round % 3 == 1 ? TPreventClipping::pcDigital
                                                  : TPreventClipping::pcAnalog);
        Host->SetInputMonitor(round % 2 == 0);
        Host->SetPreFillInBuffer(round % 4 == 1 ? TBufferPreFill::bpfZero : TBufferPreFill::bpfNone);
        Host->SetPreFillOutBuffer(round % 4 == 2 ? TBufferPreFill::bpfNoise : TBufferPreFill::bpfNone);
        // From 32-bit to 64-bit and back: new float arrays while the old ones may be in a block.
        if (round % 2 == 0) Host->SetOnBufferSwitch64(twice.Event());
        else Host->SetOnBufferSwitch64(TBufferSwitchEvent64{});
        while (Alpha->BlocksDelivered.load() < before + 2) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Host->SetActive(false);

    const uint64_t delivered = Alpha->BlocksDelivered.load();
    EXPECT_EQ(Alpha->OutputReadyCount.load(), delivered);
    EXPECT_EQ(static_cast<uint64_t>(single.Calls.load() + twice.Calls.load()), delivered)
        << "every block ran exactly one handler of the precision its plan had";
    EXPECT_GT(single.Calls.load(), 0);
    EXPECT_GT(twice.Calls.load(), 0);
    EXPECT_EQ(Host->BlockFaultCount(), 0u);
    // Stopped, the last plan is what the accessors show: 32-bit arrays, 64-bit handler gone.
    EXPECT_EQ(Host->ConvertMethod(), TConvertMethod::cm32);
    EXPECT_EQ(Host->SingleOutBuffer().Length(), 4);
    EXPECT_EQ(Host->DoubleOutBuffer().Length(), 0);
}

}  // namespace
}  // namespace quenthal::test
