#pragma once
#include "cli_args.h"

// trackel-cli export [--format=plt|gpx] [--type=gga|rmc] [--interval=N] [--dop=X]
// [--move-diff=N|off] [--speed-inc=X|off] [--prev-diff=N|off] -o OUT LOGFILE: writes the points a
// path window with these settings would export. Returns the exit code.
int RunExportCommand(const CliArgs& args);
