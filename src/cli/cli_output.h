#pragma once
// The batch tool's standard output, checked: a full disk, a closed pipe or /dev/full ends the
// command with an error instead of a cut output reported as success.

#include <string_view>

// Writes the text; false once any write to standard output has failed.
bool WriteOutput(std::string_view text);

// Flushes standard output. When any write to it failed, prints "Error writing output: %s" to
// standard error and gives 1; otherwise gives result.
int FinishOutput(int result);
