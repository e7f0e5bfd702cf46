#include "app/OutputViews.h"

#include "app/GenMain.h"

namespace quenthal {

TOutputViews::TOutputViews(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
