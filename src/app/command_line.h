#pragma once
// The program's command line: trackel [-CFG=path] [-LOG=path] [LOGFILE], --help, --version.

#include <string>
#include <vector>

struct TrackelArguments {
  bool help = false;
  bool version = false;
  std::string logFile; // the log to load at start, as given
  std::string error;   // why the command line is refused; empty when it is fine
};

// The arguments after the program's name. -CFG= and -LOG= (also with "/", any case) are left
// to FindOption; an argument starting with "/" that is neither is a file name.
TrackelArguments ParseTrackelArguments(const std::vector<std::string>& arguments);
const char* TrackelUsage();
