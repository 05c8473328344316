/*
 * Collects the two reference options as they are read, checks how they combine, and loads the log
 * only when a path was given.
 */
#include "reference_option.h"

bool ReferenceOption::Take(const std::string& name, const std::string& value)
{
  if (name == "reference") {
    path = value;
    return true;
  }
  if (name == "interpolate" && value.empty()) {
    interpolate = true;
    return true;
  }
  return false;
}

bool ReferenceOption::IsValid() const
{
  return path ? !path->empty() : !interpolate;
}

bool ReferenceOption::Apply(CliSession& session) const
{
  return !path || session.LoadReference(*path, MatchOptions{interpolate, std::nullopt});
}
