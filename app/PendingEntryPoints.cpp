// TEMPORARY: entry points of other parts that the lifecycle, the device choice and the transport
// call, so this branch links before those parts land. Each is a weak no-op: the real definition in
// the owner's part file replaces it without a clash. Delete this file once every part has landed.
#include "app/GenMain.h"

#define QUENTHAL_PENDING __attribute__((weak))

namespace quenthal {

// defined by the master gain part when it lands
QUENTHAL_PENDING void TFmGenerator::TbVolumeLChange() {}

// defined by the output views part when it lands
QUENTHAL_PENDING void TFmGenerator::CbSineChannelChange() {}
QUENTHAL_PENDING void TFmGenerator::cbchannelSquareChange() {}
QUENTHAL_PENDING void TFmGenerator::RebuildSineListColumns() {}

// defined by the sweep page part when it lands
QUENTHAL_PENDING void TFmGenerator::CbChannelSweepChange() {}

// defined by the calibration part when it lands
QUENTHAL_PENDING void TFmGenerator::ShowAllOutsmV(int32_t) {}

// defined by the value entry part when it lands
QUENTHAL_PENDING void TFmGenerator::DisplayKeyInput(TLedDisplayModel&, uint16_t, uint16_t) {}

// defined by the preset list part when it lands
QUENTHAL_PENDING void TFmGenerator::ZeigeSpeichertasten() {}

// defined by the preset storage part when it lands
QUENTHAL_PENDING void TFmGenerator::StoreLastGeneratorSetting() {}
QUENTHAL_PENDING void TFmGenerator::ReStoreLastGeneratorSetting() {}

}  // namespace quenthal
