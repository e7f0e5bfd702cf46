#include "app/SinePage.h"

#include "app/GenMain.h"

namespace quenthal {

TSinePage::TSinePage(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
