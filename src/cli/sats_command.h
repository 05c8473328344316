#pragma once
#include "cli_args.h"

// trackel-cli sats [--record N | --time HH:MM:SS] [--picture OUT.png [--size WxH]] LOGFILE:
// prints the satellites of one record as tab-separated text, or draws its sky plot and signal
// bars into a PNG file. Returns the exit code.
int RunSatsCommand(const CliArgs& args);
