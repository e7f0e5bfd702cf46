#include "app/DeviceChoice.h"

#include "app/GenMain.h"

namespace quenthal {

TDeviceChoice::TDeviceChoice(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
