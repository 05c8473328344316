#include "cli_args.h"

#include <strings.h>

#include <string_view>

const char* const kCliUsage =
    "Usage: trackel-cli [-CFG=path] [-LOG=path] [--verbose] COMMAND LOGFILE\n"
    "\n"
    "Commands:\n"
    "  info LOGFILE   load the NMEA log and print the summary line, the number of records\n"
    "                 holding each sentence type and the first and last record's time\n"
    "\n"
    "Options:\n"
    "  -CFG=path      settings file to read (never written)\n"
    "  -LOG=path      file that receives the program log\n"
    "  --verbose      also print the program log on standard error\n";

namespace {

bool IsFileOption(std::string_view arg)
{
  if (arg.size() < 5 || (arg[0] != '-' && arg[0] != '/') || arg[4] != '=')
    return false;
  return strncasecmp(arg.data() + 1, "CFG", 3) == 0 || strncasecmp(arg.data() + 1, "LOG", 3) == 0;
}

} // namespace

std::optional<CliArgs> ParseCliArgs(int argc, const char* const* argv)
{
  CliArgs args;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (IsFileOption(arg))
      continue;
    if (arg == "--verbose" && args.command.empty()) {
      args.verbose = true;
    } else if (arg.starts_with("--") && !args.command.empty()) {
      const size_t equals = arg.find('=');
      const std::string_view name = arg.substr(2, equals == arg.npos ? arg.npos : equals - 2);
      args.options[std::string(name)] = equals == arg.npos ? "" : std::string(arg.substr(equals + 1));
    } else if (arg.starts_with("-") && arg.size() > 1) {
      return std::nullopt;
    } else if (args.command.empty()) {
      args.command = arg;
    } else {
      args.files.emplace_back(arg);
    }
  }
  if (args.command.empty())
    return std::nullopt;
  return args;
}
