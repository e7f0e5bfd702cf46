#include "app/NoisePages.h"

#include "app/GenMain.h"

namespace quenthal {

TNoisePages::TNoisePages(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
