// The sweep page's handlers and its refresh from the sweep generator.
#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

namespace quenthal::test {
namespace {

TEST(SweepPageTest, SweepDurationSliderAndLabel) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(1);
    auto& c = f.Controls();
    c.trSweepDurationSec.UserSetPosition(12);
    EXPECT_EQ(w.Core().SweepGen->Duration(), 12.0);
    EXPECT_EQ(c.lbSweepDuration.Caption(), "t=12s");
    // A stored duration that is not whole seconds is pulled onto the slider, also when the slider
    // already stands at the rounded position.
    w.Core().SweepGen->SetDuration(12.4);
    w.CbChannelSweepChange();
    EXPECT_EQ(w.Core().SweepGen->Duration(), 12.0);
}

TEST(SweepPageTest, RefreshShowsTheGeneratorsValues) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(1);
    auto& c = f.Controls();
    TSweepLog& sweep = *w.Core().SweepGen;
    sweep.SetStartFrequenz(20);
    sweep.SetStopFrequenz(20000);
    sweep.SetAmplitude(0.5);
    sweep.SetLoop(true);
    w.CbChannelSweepChange();
    EXPECT_EQ(c.EDSweepFrequenzStart.Caption(), "20");
    EXPECT_EQ(c.EDSweepFrequenzStop.Caption(), "20000");
    EXPECT_EQ(c.EDSweepGain.Caption(), "-6.0206");
    EXPECT_EQ(c.RzSpinSweepGain.Value(), -6);
    EXPECT_TRUE(c.cbSweepLoop.Checked());
}

}  // namespace
}  // namespace quenthal::test
