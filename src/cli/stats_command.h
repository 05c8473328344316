#pragma once
#include "cli_args.h"

// trackel-cli stats [--reference LOG [--interpolate] | --point LAT,LON[,HEIGHT]]
// [--quality=LIST] [--all] [--format=text|json] LOGFILE: the accuracy figures as the accuracy
// window shows them. Returns the exit code.
int RunStatsCommand(const CliArgs& args);
