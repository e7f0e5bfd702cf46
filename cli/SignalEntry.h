#pragma once
// Sets a signal the way a user sets it in the window: the page, the output and sine selection, the
// values typed into the LED displays, the sliders and switches, a preset double-clicked in the list.

#include "cli/CliArguments.h"
#include "cli/CliWindow.h"

namespace quenthal::cli {

// The outputs of the chosen device, as the window lists them for selection.
int32_t OutputCount(TCliWindow& window);

// Sets the whole signal, then the master gain and the burst. Outputs the signal does not name are
// muted (-100 dBFS, the window's "Reset" and "Off" level).
void EnterSignal(TCliWindow& window, const TSignal& signal);

// Only output `output` (1-based) plays `signal` (an "all:" sine or square); every other one is muted.
void EnterSignalOnOneOutput(TCliWindow& window, const TSignal& signal, int32_t output);

}  // namespace quenthal::cli
