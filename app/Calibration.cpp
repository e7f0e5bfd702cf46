#include "app/Calibration.h"

#include "app/GenMain.h"

namespace quenthal {

TCalibration::TCalibration(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
