#include "app/SweepPage.h"

#include "app/GenMain.h"

namespace quenthal {

TSweepPage::TSweepPage(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
