// -CFG= and -LOG= naming what the tool cannot use: one line on standard error says so and
// the command runs on, with the defaults or without a log file; a pipe never holds it up.

#include "cli_run.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using cli_test::CliCommand;
using cli_test::DataFile;
using cli_test::RunShell;

std::string SettingsLine(const std::string& path, const std::string& reason)
{
  return "Settings file " + path + " cannot be read (" + reason +
         "): the defaults are used and the file is left as it is.\n";
}

std::string LogLine(const std::string& path, const std::string& reason)
{
  return "Log file " + path + " cannot be written (" + reason + "): the program log goes to no file.\n";
}

TEST(CliOptionFiles, SettingsOrLogFilesThatCannotBeUsedAreSaidOnce)
{
  TempFolder temp;
  const std::string folder = temp.File("folder");
  const std::string pipe = temp.File("pipe");
  const std::string loop = temp.File("loop");
  const std::string goodLog = temp.File("good.log");
  std::filesystem::create_directory(folder);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(symlink("loop", loop.c_str()), 0);
  const std::string loopReason = "Too many levels of symbolic links";
  const struct {
    const char* name;
    std::string settings; // "" for a file that does not exist
    std::string log;      // "" for no -LOG=
    std::string errors;
  } cases[] = {
      {"settings: none there", "", "", ""},
      {"settings: a folder", folder, "", SettingsLine(folder, "Is a directory")},
      {"settings: a pipe", pipe, "", SettingsLine(pipe, "Not a regular file")},
      {"settings: a device", "/dev/null", "", SettingsLine("/dev/null", "Not a regular file")},
      {"settings: a link to itself", loop, "", SettingsLine(loop, loopReason)},
      {"log: a new file", "", goodLog, ""},
      {"log: a folder", "", folder, LogLine(folder, "Is a directory")},
      {"log: a pipe nobody reads", "", pipe, LogLine(pipe, "nothing reads the pipe")},
      {"log: in a missing folder", "", temp.File("none/x.log"),
       LogLine(temp.File("none/x.log"), "No such file or directory")},
      {"log: a link to itself", "", loop, LogLine(loop, loopReason)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string logOption = c.log.empty() ? "" : "'-LOG=" + c.log + "' ";
    // Standard error alone; a tool held up by a pipe is stopped and fails.
    const cli_test::RunResult run = RunShell(
        "timeout 20 env " + CliCommand(logOption + "info " + DataFile("sats-small.nmea"), c.settings) +
        " 2>&1 >/dev/null");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, c.errors);
  }
  EXPECT_FALSE(FileText(goodLog).empty());
}

} // namespace
