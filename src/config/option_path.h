#pragma once
// The command line's file options (-CFG=, -LOG=) and where the program's own files live.

#include "support/program_folder.h"

#include <optional>
#include <string>
#include <string_view>

// Registers the program's command line; the program does this once at start-up.
void SetCommandLine(int argc, const char* const* argv);

// The value of the first argument "-NAME=value" or "/NAME=value" (name in any case) that
// matches one of the names, which are separated by ";"; none when no argument matches.
std::optional<std::string> FindOption(std::string_view names);

// Expands $VAR, ${VAR} and %VAR%; a reference to an unset variable stays as written.
std::string ExpandEnvironment(std::string_view text);

bool IsAbsolutePath(std::string_view path);
// An absolute name as it is; a relative one after the folder (its leading "\" dropped).
std::string PathInFolder(std::string_view folder, std::string_view name);

// The option's value with the environment expanded, or else the default name, made absolute
// against the program's folder.
std::string ResolveOptionPath(std::string_view names, std::string_view defaultName,
                              std::string_view programFolder = ProgramFolder());

// The program folder and whether the program may write there. When it may not (an installed
// program), the default settings and log files go to the user's XDG folders instead.
struct HFilePlaces {
  std::string programFolder; // ends in "/"
  bool programFolderWritable = true;
};
HFilePlaces CurrentFilePlaces();

// -CFG=, else Trackel.hcfg in the program folder, else in $XDG_CONFIG_HOME/trackel/
// (~/.config/trackel/), the folder created when missing.
std::string SettingsFilePath(const HFilePlaces& places = CurrentFilePlaces());
// -LOG=, else Trackel.log in the program folder, else in $XDG_STATE_HOME/trackel/
// (~/.local/state/trackel/), the folder created when missing.
std::string LogFilePath(const HFilePlaces& places = CurrentFilePlaces());
