/*
 * Works out file paths from the command line and the environment. SetCommandLine copies argv into
 * a function-local list. FindOption scans that list from the second argument for "-NAME=" or
 * "/NAME=", matching names without regard to ASCII case. ResolveOptionPath expands environment
 * references in the found value and puts a relative result in the program folder. SettingsFilePath
 * and LogFilePath turn to an XDG folder, creating it, only when the program folder is not writable
 * and no option names a file. Until SetCommandLine runs, every option reads as absent.
 */
#include "option_path.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string>& CommandLine()
{
  // Empty until SetCommandLine fills it; argv[0] is stored here too and skipped by FindOption.
  static std::vector<std::string> arguments;
  return arguments;
}

char LowerAscii(char c)
{
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i]))
      return false;
  return true;
}

// The value of "name=value" when the argument (without its prefix) starts so.
std::optional<std::string> MatchOption(std::string_view argument, std::string_view name)
{
  // The argument must go on past the name with '=' right after it. So "CFGX=a" does not match CFG,
  // while "CFG=" matches with an empty value. An empty name, as between ";;", never matches.
  if (name.empty() || argument.size() <= name.size() || argument[name.size()] != '='
      || !EqualIgnoringCase(argument.substr(0, name.size()), name))
    return std::nullopt;
  return std::string(argument.substr(name.size() + 1));
}

std::optional<std::string> OptionInArgument(std::string_view argument, std::string_view names)
{
  if (argument.empty() || (argument.front() != '-' && argument.front() != '/'))
    return std::nullopt;
  argument.remove_prefix(1);
  while (!names.empty()) {
    // find gives npos on the last name, and min turns that into the rest of the list; with
    // "CFG;CONFIG" the names CFG, then CONFIG, are tried.
    const std::size_t end = std::min(names.find(';'), names.size());
    if (auto value = MatchOption(argument, names.substr(0, end)))
      return value;
    names.remove_prefix(std::min(end + 1, names.size()));
  }
  return std::nullopt;
}

bool IsNameCharacter(char c, bool first)
{
  return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (!first && c >= '0' && c <= '9');
}

// The variable name of a reference at the start of text and the reference's length.
std::string_view ReferenceName(std::string_view text, std::size_t& length)
{
  // The closed forms end at the next % or }. An unclosed one gives an empty name and leaves length
  // as the caller set it, so only the $ or % is copied. $NAME runs over letters, digits and _,
  // with no digit first: "$HOME/x" gives HOME and length 5.
  std::size_t nameStart = 1;
  std::size_t end = std::string_view::npos;
  if (text.front() == '%') {
    end = text.find('%', 1);
  } else if (text.size() > 1 && text[1] == '{') {
    nameStart = 2;
    end = text.find('}', 2);
  } else {
    end = 1;
    while (end < text.size() && IsNameCharacter(text[end], end == 1))
      ++end;
    length = end;
    return text.substr(1, end - 1);
  }
  if (end == std::string_view::npos)
    return {};
  length = end + 1;
  return text.substr(nameStart, end - nameStart);
}

// Folders are made private to the user, as the XDG folders should be.
void MakeFolders(const std::string& folder)
{
  // Starting the search at 1 skips the root's slash. Each prefix up to a slash is made, parents
  // first, and since the folder ends in '/' the last step makes the folder itself. A folder that
  // exists already makes mkdir fail, and the loop does not look at the result.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1))
    mkdir(folder.substr(0, slash).c_str(), 0700);
}

std::string WithoutTrailingSlashes(std::string path)
{
  // A lone "/" is kept so the root stays a path: "/home/u//" becomes "/home/u".
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// $variable/trackel/ when it holds an absolute path, else $HOME/fallback/trackel/; "" without either.
std::string XdgFolder(const char* variable, const char* fallback)
{
  const char* base = getenv(variable);
  // A relative value in the variable is passed over, and HOME is used instead.
  if (base != nullptr && base[0] == '/')
    return WithoutTrailingSlashes(base) + "/trackel/";
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] != '/')
    return {};
  return WithoutTrailingSlashes(home) + "/" + fallback + "/trackel/";
}

std::string ProgramFilePath(std::string_view option, std::string_view defaultName,
                            const HFilePlaces& places, const char* xdgVariable,
                            const char* xdgFallback)
{
  // An option always wins, even over a read-only program folder. Without a usable HOME, the
  // program folder's path is returned even when that folder cannot be written.
  if (!places.programFolderWritable && !FindOption(option)) {
    const std::string folder = XdgFolder(xdgVariable, xdgFallback);
    if (!folder.empty()) {
      MakeFolders(folder);
      return folder + std::string(defaultName);
    }
  }
  return ResolveOptionPath(option, defaultName, places.programFolder);
}

} // namespace

void SetCommandLine(int argc, const char* const* argv)
{
  CommandLine().assign(argv, argv + argc);
}

std::optional<std::string> FindOption(std::string_view names)
{
  const auto& arguments = CommandLine();
  for (std::size_t i = 1; i < arguments.size(); ++i)
    if (auto value = OptionInArgument(arguments[i], names))
      return value;
  return std::nullopt;
}

std::string ExpandEnvironment(std::string_view text)
{
  std::string result;
  while (!text.empty()) {
    std::size_t length = 1;
    if (text.front() == '$' || text.front() == '%') {
      const std::string name(ReferenceName(text, length));
      const char* value = name.empty() ? nullptr : getenv(name.c_str());
      if (value != nullptr)
        result += value;
      else
        result.append(text.substr(0, length));
    } else {
      result += text.front();
    }
    text.remove_prefix(length);
  }
  return result;
}

bool IsAbsolutePath(std::string_view path)
{
  return !path.empty() && path.front() == '/';
}

std::string PathInFolder(std::string_view folder, std::string_view name)
{
  if (IsAbsolutePath(name))
    return std::string(name);
  // No separator is added, as the folder ends in '/': "/opt/p/" and "\x.log" give "/opt/p/x.log".
  while (!name.empty() && name.front() == '\\')
    name.remove_prefix(1);
  return std::string(folder) + std::string(name);
}

std::string ResolveOptionPath(std::string_view names, std::string_view defaultName,
                              std::string_view programFolder)
{
  const std::optional<std::string> value = FindOption(names);
  if (!value)
    return PathInFolder(programFolder, defaultName);
  // Expansion comes before the absolute test, so "-LOG=$HOME/x.log" yields a path that is kept as
  // it is.
  return PathInFolder(programFolder, ExpandEnvironment(*value));
}

HFilePlaces CurrentFilePlaces()
{
  const char* folder = ProgramFolder();
  return {folder, access(folder, W_OK) == 0};
}

std::string SettingsFilePath(const HFilePlaces& places)
{
  return ProgramFilePath("CFG", "Trackel.hcfg", places, "XDG_CONFIG_HOME", ".config");
}

std::string LogFilePath(const HFilePlaces& places)
{
  return ProgramFilePath("LOG", "Trackel.log", places, "XDG_STATE_HOME", ".local/state");
}
