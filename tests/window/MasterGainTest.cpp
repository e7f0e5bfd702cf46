// The master slider, its display and Mute.
#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenthal::test {
namespace {

TEST(MasterGainTest, SliderEndsSetGainAndDisplay) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(2);
    auto& c = f.Controls();
    // Slider positions are tenths of a dB below 0 dB, so position 900 gives a gain of
    // 10^(-900/200) = 10^-4.5 and the display reads "-90.0"; position 100 reads "-10.0".
    c.TbVolumeL.SetPosition(900);
    EXPECT_NEAR(w.Core().FMainGainL, std::pow(10.0, -4.5), 1e-15);
    EXPECT_EQ(c.RzLEDMasterGainL.Caption(), "-90.0");
    c.TbVolumeL.SetPosition(0);
    EXPECT_EQ(w.Core().FMainGainL, 1.0);
    EXPECT_EQ(c.RzLEDMasterGainL.Caption(), "0.0");
    c.TbVolumeL.SetPosition(100);
    EXPECT_EQ(c.RzLEDMasterGainL.Caption(), "-10.0");
}

TEST(MasterGainTest, MuteGoesToMinus90AndReturnsToThePositionBeforeIt) {
    TWindowFixture f;
    TFmGenerator& w = f.CreateWithEngine(2);
    auto& c = f.Controls();
    c.TbVolumeL.SetPosition(120);
    // Mute moves the slider to its bottom (900, "-90.0") and keeps 120; the second click brings
    // back 120, that is -12 dB, a gain of 10^(-12/20).
    c.sbMuteL.UserClick();
    EXPECT_EQ(c.TbVolumeL.Position(), 900);
    EXPECT_EQ(c.RzLEDMasterGainL.Caption(), "-90.0");
    c.sbMuteL.UserClick();
    EXPECT_EQ(c.TbVolumeL.Position(), 120);
    EXPECT_NEAR(w.Core().FMainGainL, std::pow(10.0, -12.0 / 20), 1e-15);

    // Moving the slider while muted does not change where the release returns to.
    c.sbMuteL.UserClick();
    // The 300 set while muted is dropped: the release still goes back to the 120 saved when Mute
    // went down.
    c.TbVolumeL.UserSetPosition(300);
    c.sbMuteL.UserClick();
    EXPECT_EQ(c.TbVolumeL.Position(), 120);
}

TEST(MasterGainTest, MasterDisplayTakesNoClick) {
    TWindowFixture f;
    f.CreateWithEngine(2);
    auto& c = f.Controls();
    // A click on the master display must leave every value display, the master one included, out
    // of edit mode.
    c.RzLEDMasterGainL.UserClick();
    for (TLedDisplayModel* display : c.ValueDisplays()) EXPECT_FALSE(display->EditMode()) << display->Name();
    EXPECT_FALSE(c.RzLEDMasterGainL.EditMode());
}

}  // namespace
}  // namespace quenthal::test
