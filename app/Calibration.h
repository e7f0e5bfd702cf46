#pragma once
// Output calibration against a measured 50 Hz voltage and the level display in mV, dBV or dBu.

namespace quenthal {

class TFmGenerator;

class TCalibration {
public:
    explicit TCalibration(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
