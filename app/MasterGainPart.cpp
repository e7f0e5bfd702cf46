#include "app/MasterGainPart.h"

#include "app/GenMain.h"

namespace quenthal {

TMasterGainPart::TMasterGainPart(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
