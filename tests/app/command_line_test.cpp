/*
 * Checks ParseTrackelArguments against a table of argument lists: the help and version flags, the
 * single positional log file, and which lists it refuses.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineTest, TakesOneLogFileBesideTheFileOptions)
{
  // Each case holds the arguments and the expected help flag, version flag, log file, and whether
  // a non-empty error is expected.
  const struct {
    std::vector<std::string> arguments;
    bool help;
    bool version;
    std::string logFile;
    bool refused;
  } cases[] = {
      {{}, false, false, "", false},
      {{"track.log"}, false, false, "track.log", false},
      {{"-CFG=a.hcfg", "/log=b.log", "/home/u/track.log"}, false, false, "/home/u/track.log", false},
      {{"-cfg=a.hcfg", "-LOG=b.log"}, false, false, "", false},
      {{"--help"}, true, false, "", false},
      {{"-h", "--bogus"}, true, false, "", true},
      {{"--version"}, false, true, "", false},
      {{"--bogus"}, false, false, "", true},
      {{"-CFGX=a"}, false, false, "", true},
      {{"a.log", "b.log"}, false, false, "a.log", true},
      {{"-"}, false, false, "-", false},
  };
  // As the table shows, -LOG= and /log= never fill logFile, option names match in any case, a lone
  // "-" is a file name, and a second file is refused while the first is kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const TrackelArguments parsed = ParseTrackelArguments(c.arguments);
    EXPECT_EQ(parsed.help, c.help);
    EXPECT_EQ(parsed.version, c.version);
    EXPECT_EQ(parsed.logFile, c.logFile);
    EXPECT_EQ(!parsed.error.empty(), c.refused) << parsed.error;
  }
}

} // namespace
