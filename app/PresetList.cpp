#include "app/PresetList.h"

#include "app/GenMain.h"

namespace quenthal {

TPresetList::TPresetList(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
