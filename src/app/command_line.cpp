/*
 * Turns the arguments after the program's name into a TrackelArguments, and holds the usage text
 * printed for --help or a refused command line. The -CFG= and -LOG= arguments are only recognised
 * here so they can be skipped.
 */
#include "command_line.h"

#include <strings.h>

namespace {

// Needs at least five characters: a leading '-' or '/', then "CFG=" or "LOG=" in any case. So
// "-LOG=" with an empty path still counts, while "-CF" does not.
bool IsFileOption(const std::string& argument)
{
  if (argument.size() < 5 || (argument[0] != '-' && argument[0] != '/'))
    return false;
  return strncasecmp(argument.c_str() + 1, "CFG=", 4) == 0 || strncasecmp(argument.c_str() + 1, "LOG=", 4) == 0;
}

} // namespace

TrackelArguments ParseTrackelArguments(const std::vector<std::string>& arguments)
{
  TrackelArguments result;
  // A bad argument does not stop the loop: later ones still set help or version, and a later error
  // replaces an earlier one.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      result.help = true;
    } else if (argument == "--version") {
      result.version = true;
    } else if (IsFileOption(argument)) {
      // Skipped so that the settings or log path is never taken as the log file.
      continue;
    } else if (argument.size() > 1 && argument[0] == '-') {
      result.error = "unknown option " + argument;
    } else if (!result.logFile.empty()) {
      // The first file name stays in logFile; only the error records the extra one.
      result.error = "only one log file can be opened at start";
    } else {
      result.logFile = argument;
    }
  }
  return result;
}

const char* TrackelUsage()
{
  return "Usage: trackel [-CFG=settings.hcfg] [-LOG=trackel.log] [LOGFILE]\n"
         "Shows GPS receiver logs in NMEA-0183 text format; LOGFILE is loaded at start.\n"
         "LOGFILE may name a receiver to read while it runs: serial:DEVICE?baud=RATE,\n"
         "tcp://HOST:PORT, udp://:PORT or gpsd://[HOST[:PORT]].\n"
         "\n"
         "  -CFG=path   settings file (default: Trackel.hcfg beside the program)\n"
         "  -LOG=path   program log file (default: Trackel.log beside the program)\n"
         "  -h, --help  show this help and exit\n"
         "  --version   show the version and exit\n"
         "\n"
         "Relative -CFG and -LOG paths are taken from the program's folder; $VAR, ${VAR} and\n"
         "%VAR% in them are expanded. When that folder cannot be written, the defaults are\n"
         "~/.config/trackel/Trackel.hcfg and ~/.local/state/trackel/Trackel.log.\n";
}
