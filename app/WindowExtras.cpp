#include "app/WindowExtras.h"

#include "app/GenMain.h"

namespace quenthal {

TWindowExtras::TWindowExtras(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
