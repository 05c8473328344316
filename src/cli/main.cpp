// trackel-cli: loads NMEA logs as the program does and reports on them without a window.

#include "cli_args.h"
#include "cli_output.h"
#include "config/option_path.h"
#include "export_command.h"
#include "gps/time_text.h"
#include "info_command.h"
#include "live_commands.h"
#include "path_command.h"
#include "sats_command.h"
#include "stats_command.h"
#include "support/prompt.h"
#include "support/text.h"
#include "table_command.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <new>

namespace {

constexpr int kUsageError = 2;

int UsageError()
{
  fputs(kCliUsage, stderr);
  return kUsageError;
}

} // namespace

// Loading stops on its own when memory runs out; the catch takes what any other step runs into.
int main(int argc, char** argv)
try {
  // A file size limit then fails the write (EFBIG) like a full disk, reported and cleaned up,
  // instead of killing the tool half way through a file.
  signal(SIGXFSZ, SIG_IGN);
  SetTextFailure(FatalExit);
  // Names compare in the user's collation; numbers in logs always use '.', so LC_NUMERIC stays "C".
  setlocale(LC_COLLATE, "");
  setlocale(LC_CTYPE, "");
  SetCommandLine(argc, argv);
  const std::optional<CliArgs> args = ParseCliArgs(argc, argv);
  if (!args)
    return UsageError();
  if (args->help) {
    fputs(kCliUsage, stdout);
    return FinishOutput(0);
  }
  if (args->version) {
    printf("trackel-cli %s\n", TRACKEL_VERSION);
    return FinishOutput(0);
  }
  SetDisplayZone(args->localTime ? TimeZoneShown::Local : TimeZoneShown::Utc);
  int result = kUsageError;
  if (args->command == "info")
    result = RunInfoCommand(*args);
  else if (args->command == "table")
    result = RunTableCommand(*args);
  else if (args->command == "sats")
    result = RunSatsCommand(*args);
  else if (args->command == "path")
    result = RunPathCommand(*args);
  else if (args->command == "stats")
    result = RunStatsCommand(*args);
  else if (args->command == "export")
    result = RunExportCommand(*args);
  else if (args->command == "watch")
    result = RunWatchCommand(*args);
  else if (args->command == "record")
    result = RunRecordCommand(*args);
  return FinishOutput(result == kUsageError ? UsageError() : result);
} catch (const std::bad_alloc&) {
  fputs("Out of memory\n", stderr);
  return FinishOutput(1);
}
