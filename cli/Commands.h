#pragma once
// The five commands. Each builds the window over the private copy of the user's settings, drives it
// as a user would, prints what the window shows, and returns the exit code: 0 success, 1 a failure
// the window reported, 2 bad arguments (thrown as EUsage).

#include "cli/CliArguments.h"

#include <atomic>

namespace quenthal::cli {

// Set by Ctrl-C: the running command stops the output with its fade-out and ends.
std::atomic<bool>& InterruptRequested();

int RunCommand(const TOptions& options);

}  // namespace quenthal::cli
