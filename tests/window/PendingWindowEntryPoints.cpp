// Until the window's lifecycle branch is merged, its settings write and buffer display are not
// defined anywhere; these weak stand-ins let the page tests link meanwhile and count the writes.
// The window's own definitions replace them as soon as they exist. Delete this file on that merge.
#include "app/GenMain.h"

namespace quenthal::test {
int gPendingIniWrites = 0;
}  // namespace quenthal::test

namespace quenthal {
__attribute__((weak)) void TFmGenerator::iniWrite() { ++test::gPendingIniWrites; }
__attribute__((weak)) void TFmGenerator::ShowASIOBufferundBurstlaenge() {}
}  // namespace quenthal
