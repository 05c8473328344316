/*
 * Reads and stores the dialogs' start folder under the "LastPath" key.
 */
#include "last_path.h"

#include "config/option_path.h"
#include "config/storage_link.h"

std::string LastPathFolder(const HStorageLink& settings)
{
  return PathInFolder(ProgramFolder(), settings.ReadString("LastPath", ""));
}

void RememberLastPath(const HStorageLink& settings, const std::string& chosenFile)
{
  const size_t slash = chosenFile.rfind('/');
  // For example, "/data/run.log" stores "/data/", and "run.log" stores an empty folder.
  const std::string folder =
      slash == std::string::npos ? std::string() : chosenFile.substr(0, slash + 1);
  settings.WriteString("LastPath", folder.c_str());
}
