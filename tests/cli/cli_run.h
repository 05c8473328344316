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

// Runs the batch tool in UTC with a settings file that does not exist, so defaults apply.
inline RunResult RunCli(const std::string& arguments)
{
  const std::string command = std::string("TZ=UTC '") + TRACKEL_CLI_PATH + "' -CFG=" +
                              testing::TempDir() + "trackel-cli-none.hcfg " + arguments + " 2>&1";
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

} // namespace cli_test
