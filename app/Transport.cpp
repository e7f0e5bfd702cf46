#include "app/Transport.h"

#include "app/GenMain.h"

namespace quenthal {

TTransport::TTransport(TFmGenerator& window) : G(window) {}

}  // namespace quenthal
