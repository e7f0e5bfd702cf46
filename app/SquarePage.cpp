#include "app/SquarePage.h"

#include "app/GenMain.h"

namespace quenthal {

TSquarePage::TSquarePage(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
