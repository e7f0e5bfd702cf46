#include "app/PresetApply.h"

#include "app/GenMain.h"

namespace quenthal {

TPresetApply::TPresetApply(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
