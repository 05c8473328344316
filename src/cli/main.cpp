// trackel-cli: loads NMEA logs as the program does and reports on them without a window.

#include "cli_args.h"
#include "config/option_path.h"
#include "export_command.h"
#include "info_command.h"
#include "table_command.h"

#include <clocale>
#include <cstdio>

namespace {

constexpr int kUsageError = 2;

int UsageError()
{
  fputs(kCliUsage, stderr);
  return kUsageError;
}

} // namespace

int main(int argc, char** argv)
{
  // Names compare in the user's collation; numbers in logs always use '.', so LC_NUMERIC stays "C".
  setlocale(LC_COLLATE, "");
  setlocale(LC_CTYPE, "");
  SetCommandLine(argc, argv);
  const std::optional<CliArgs> args = ParseCliArgs(argc, argv);
  if (!args)
    return UsageError();
  if (args->help) {
    fputs(kCliUsage, stdout);
    return 0;
  }
  if (args->version) {
    printf("trackel-cli %s\n", TRACKEL_VERSION);
    return 0;
  }
  int result = kUsageError;
  if (args->command == "info")
    result = RunInfoCommand(*args);
  else if (args->command == "table")
    result = RunTableCommand(*args);
  else if (args->command == "export")
    result = RunExportCommand(*args);
  return result == kUsageError ? UsageError() : result;
}
