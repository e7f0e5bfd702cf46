#pragma once
// Output calibration against a measured 50 Hz voltage and the level display in mV, dBV or dBu.

#include <cstdint>

namespace quenthal {

class TFmGenerator;

class TCalibration {
public:
    explicit TCalibration(TFmGenerator& window);

    void CalibrateOut1Click();
    void ACUnit1Click();
    void ShowAllOutsmV(int32_t bEinheit);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
