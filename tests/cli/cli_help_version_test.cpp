/*
 * End-to-end checks of --version and --help through RunCli: each alone prints and exits zero, help
 * prints the same text as a call with no arguments, and either one written after a command word is
 * a usage error with exit code two.
 */
#include "cli_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cli_test::RunCli;
using cli_test::RunResult;

TEST(CliHelpVersion, VersionIsTheProjectsAndExitsZero)
{
  const RunResult run = RunCli("--version");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "trackel-cli " TRACKEL_VERSION "\n");
}

TEST(CliHelpVersion, HelpIsTheUsageTextAndExitsZero)
{
  const RunResult usage = RunCli("");
  const RunResult help = RunCli("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output, usage.output);
  EXPECT_NE(help.output.find("  --version "), std::string::npos);
}

TEST(CliHelpVersion, AfterTheCommandTheyAreUsageErrors)
{
  for (const char* arguments : {"info --version x.log", "table --help x.log"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(RunCli(arguments).exitCode, 2);
  }
}

} // namespace
