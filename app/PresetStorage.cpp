#include "app/PresetStorage.h"

#include "app/GenMain.h"

namespace quenthal {

TPresetStorage::TPresetStorage(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
