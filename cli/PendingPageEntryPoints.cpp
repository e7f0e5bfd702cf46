// TEMPORARY: the apply steps of the signal pages that the command line calls for gains with
// decimals, so quenthal-cli links before the pages land. Each is a weak no-op: the real definition
// in the page's own file replaces it without a clash. Delete this file once the pages have landed.
#include "app/GenMain.h"

#define QUENTHAL_PENDING __attribute__((weak))

namespace quenthal {

QUENTHAL_PENDING void TFmGenerator::EdSineGain2Change() {}
QUENTHAL_PENDING void TFmGenerator::EdSquareGain2Change() {}
QUENTHAL_PENDING void TFmGenerator::EdGainSweepChange() {}
QUENTHAL_PENDING void TFmGenerator::SePinkNoiseGainChange() {}
QUENTHAL_PENDING void TFmGenerator::SeWhiteNoiseGainChange() {}

}  // namespace quenthal
