#include "app/ValueEntry.h"

#include "app/GenMain.h"

namespace quenthal {

TValueEntry::TValueEntry(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
