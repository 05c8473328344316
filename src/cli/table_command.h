#pragma once
#include "cli_args.h"

// trackel-cli table [--fields=LIST] [--format=tsv|csv] [--reference LOG [--interpolate]]
// LOGFILE: the track as the table window shows it. Returns the exit code.
int RunTableCommand(const CliArgs& args);
