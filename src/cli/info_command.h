#pragma once
#include "cli_args.h"

// trackel-cli info LOGFILE: the load summary, the records per sentence type, the first and
// last record's time. Returns the exit code.
int RunInfoCommand(const CliArgs& args);
