// TEMPORARY: entry points of other parts of the window that the presets call, kept as no-ops so
// the presets build and test before those parts land. The lead deletes this file at the merge.

#include "app/GenMain.h"

namespace quenthal {

// defined by the transport part when it lands
void TFmGenerator::StartStop(bool) {}
// defined by the transport part when it lands
void TFmGenerator::RzPageControl1PageChange() {}
// defined by the output views part when it lands
void TFmGenerator::CbSineChannelChange() {}
// defined by the output views part when it lands
void TFmGenerator::cbchannelSquareChange() {}

}  // namespace quenthal
