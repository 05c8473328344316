#pragma once
// The batch tool's command line:
//   trackel-cli [-CFG=path] [-LOG=path] [--verbose] [--date=YYYY-MM-DD] [--local-time] COMMAND
//               [--option[=value]...] FILE...
//   trackel-cli --help | --version
// -CFG= and -LOG= (also with "/", any case) are the program's own file options and are read
// through FindOption; everything else is parsed here.

#include "gps/epoch_time.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CliArgs {
  bool help = false;
  bool version = false;
  bool verbose = false;
  std::optional<NMEADate> date; // --date=YYYY-MM-DD: the day of a log that names none
  bool localTime = false;       // --local-time: times shown in this computer's zone, not UTC
  std::string command;
  std::map<std::string, std::string> options; // "--name=value" of the command, by name
  std::vector<std::string> files;
};

// The parsed arguments, or none when they do not form a command line (the caller prints the
// usage text).
std::optional<CliArgs> ParseCliArgs(int argc, const char* const* argv);

// An option's value that must be a whole number of 0 or more, digits only; none otherwise.
std::optional<int> ParseCount(std::string_view text);

// "800x480" into a picture's width and height, each 16 to 8192 pixels; false, leaving them, for
// any other text.
bool ParsePictureSize(std::string_view text, int& width, int& height);

extern const char* const kCliUsage;
