#pragma once
#include "cli_args.h"

// trackel-cli path --picture OUT.png [--size WxH] [--map NAME|none|FILE.mbtiles|FOLDER|URL] [--colour filter|quality|FIELD]
// LOGFILE: draws the path as the path window does at its fitted zoom into a PNG file. Returns
// the exit code.
int RunPathCommand(const CliArgs& args);
