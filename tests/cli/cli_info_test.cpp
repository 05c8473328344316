#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct RunResult {
  std::string output;
  int exitCode = -1;
};

// Runs the batch tool in UTC with a settings file that does not exist, so defaults apply.
RunResult RunCli(const std::string& arguments)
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

std::string ReadFile(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(CliInfo, MatchesTheExpectedSummaryOfARealLog)
{
  const RunResult run = RunCli(std::string("info ") + TRACKEL_SHARED_NMEA_DIR + "/haicom-305N.log");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, ReadFile(std::string(TRACKEL_TEST_DATA_DIR) + "/info-haicom-305N.txt"));
}

TEST(CliInfo, VerboseSendsParserComplaintsToStandardErrorAndLogToTheLogFile)
{
  const std::string logFile = testing::TempDir() + "trackel-cli-test.log";
  const RunResult run = RunCli("--verbose -LOG=" + logFile + " info " + TRACKEL_SHARED_NMEA_DIR +
                               "/st-teseo-liv3f.log");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("Unknown command: [$PSTMCPU,"), std::string::npos);
  const std::string log = ReadFile(logFile);
  EXPECT_EQ(log.rfind("DATE TIME / HINST / ERROR : <MESSAGE>\n", 0), 0u);
  EXPECT_NE(log.find(": Loaded 58 items from 406 lines\n"), std::string::npos);
}

TEST(CliInfo, QuietByDefault)
{
  const RunResult run = RunCli(std::string("info ") + TRACKEL_SHARED_NMEA_DIR + "/st-teseo-liv3f.log");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output.find("Unknown command"), std::string::npos);
}

TEST(CliInfo, UnopenableFileIsAnErrorWithExitCodeOne)
{
  const RunResult run = RunCli("info /nonexistent-folder/x.log");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "Error loading input file.\nFile: /nonexistent-folder/x.log\n"
                        "Error: No such file or directory\n");
}

TEST(CliInfo, WrongCommandLinesPrintUsageWithExitCodeTwo)
{
  for (const char* arguments : {"", "info", "info a b", "frobnicate x.log", "--bogus info x.log",
                                "info --fields=1 x.log"}) {
    SCOPED_TRACE(arguments);
    const RunResult run = RunCli(arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output.rfind("Usage: trackel-cli", 0), 0u);
  }
}

} // namespace
