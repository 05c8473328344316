#pragma once
// --reference LOG and --interpolate, which table, stats and export share: a reference log
// loaded beside the log and matched to its records.

#include "cli_session.h"

#include <optional>
#include <string>

struct ReferenceOption {
  std::optional<std::string> path;
  bool interpolate = false;

  // Takes the option when it is one of the two; false for any other.
  bool Take(const std::string& name, const std::string& value);
  // --interpolate needs --reference, and a path must be given.
  bool IsValid() const;
  // Loads and matches the reference when one is given; false, with the reason on standard
  // error, when it cannot be loaded.
  bool Apply(CliSession& session) const;
};
