/*
 * Reads /proc/self/exe once and caches the executable's folder; a failed read caches an empty
 * text.
 */
#include "program_folder.h"

#include <climits>
#include <string>
#include <unistd.h>

const char* ProgramFolder()
{
  static const std::string folder = [] {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
      return std::string();
    const std::string exe(path, static_cast<size_t>(length));
    // Keeps the trailing slash, so "/usr/bin/tool" gives "/usr/bin/".
    return exe.substr(0, exe.rfind('/') + 1);
  }();
  return folder.c_str();
}
