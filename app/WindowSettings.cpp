#include "app/WindowSettings.h"

#include "app/GenMain.h"

namespace quenthal {

TWindowSettings::TWindowSettings(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
