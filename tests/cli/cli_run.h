#pragma once
// Runs the built trackel-cli for the end-to-end tests.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace cli_test {

struct RunResult {
  std::string output;
  int exitCode = -1;
};

// Runs a shell command line; its standard output (and what it redirects there) is the output.
inline RunResult RunShell(const std::string& command)
{
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return result;
  std::array<char, 4096> buffer;
  size_t read = 0;
  while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.output.append(buffer.data(), read);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The batch tool's command line in the time zone given (UTC unless told) with the settings file
// given, by default one that does not exist, so defaults apply.
inline std::string CliCommand(const std::string& arguments, const std::string& settings = "",
                              const std::string& zone = "UTC")
{
  const std::string cfg = settings.empty() ? testing::TempDir() + "trackel-cli-none.hcfg" : settings;
  return "TZ='" + zone + "' '" + TRACKEL_CLI_PATH + "' '-CFG=" + cfg + "' " + arguments;
}

// Runs the batch tool with its standard error and output both in the output.
inline RunResult RunCli(const std::string& arguments, const std::string& zone = "UTC")
{
  return RunShell(CliCommand(arguments, "", zone) + " 2>&1");
}

// A fixture of tests/data.
inline std::string DataFile(const std::string& name)
{
  return std::string(TRACKEL_TEST_DATA_DIR) + "/" + name;
}

} // namespace cli_test
