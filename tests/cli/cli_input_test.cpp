/*
 * Checks how trackel-cli reads a named pipe served by a PipeWriter. A whole log followed by a
 * close gives the same info output as the file does. An endless stream with no line end is refused
 * with exit code one. A writer that stays open and silent keeps the tool waiting until SIGINT. The
 * first test goes through RunCli; the second spawns the tool directly so that it can signal it.
 */
#include "cli_run.h"
#include "common/pipe_writer.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using cli_test::DataFile;
using cli_test::RunCli;
using cli_test::RunResult;

// A pipe is read as long as its writer writes; one that gives no log ends the tool by itself.
TEST(CliInput, APipeIsReadUntilItEndsOrIsFoundNoLog)
{
  TempFolder temp;
  // The output for the regular file is the reference the Close case over the pipe must match.
  const RunResult file = RunCli("info " + DataFile("table-small.nmea"));
  ASSERT_EQ(file.exitCode, 0) << file.output;
  const struct {
    std::string text;
    PipeWriter::After after;
    int exitCode;
    std::string output;
  } cases[] = {
      {FileText(DataFile("table-small.nmea")), PipeWriter::After::Close, 0, file.output},
      {std::string(60000, 'x'), PipeWriter::After::Repeat, 1, "Error: not a text log: no line end in the first 16 MB\n"},
  };
  int pipes = 0;
  for (const auto& c : cases) {
    const std::string pipe = temp.File("pipe" + std::to_string(++pipes));
    SCOPED_TRACE(c.output);
    PipeWriter writer(pipe, c.text, c.after);
    const RunResult run = RunCli("info " + pipe);
    EXPECT_EQ(run.exitCode, c.exitCode);
    // Only success prints the plain summary; a failure comes after the loader's two-line preface,
    // which names the pipe.
    if (c.exitCode == 0)
      EXPECT_EQ(run.output, c.output);
    else
      EXPECT_EQ(run.output, "Error loading input file.\nFile: " + pipe + "\n" + c.output);
  }
}

// On a pipe whose writer stays open and silent the tool waits as any reader would, and Ctrl+C
// ends it.
TEST(CliInput, CtrlCEndsTheWaitOnASilentPipe)
{
  TempFolder temp;
  const std::string pipe = temp.File("pipe");
  PipeWriter writer(pipe, FileText(DataFile("table-small.nmea")), PipeWriter::After::StaySilent);
  const std::string settings = "-CFG=" + temp.File("none.hcfg");
  const char* argv[] = {TRACKEL_CLI_PATH, settings.c_str(), "info", pipe.c_str(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t tool = 0;
  // The file actions send the tool's standard output and error to /dev/null, so nothing it prints
  // reaches the test's output.
  ASSERT_EQ(posix_spawn(&tool, TRACKEL_CLI_PATH, &quiet, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&quiet);
  // Polls every 10 ms for at most 500 rounds, about five seconds, until the writer reports that
  // some of the log was written.
  for (int wait = 0; wait < 500 && writer.Written() == 0; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(writer.Written(), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs, so 200 ms after the write the tool
  // must still be waiting.
  EXPECT_EQ(waitpid(tool, &status, WNOHANG), 0) << "the tool waits for the rest of the log";
  kill(tool, SIGINT);
  ASSERT_EQ(waitpid(tool, &status, 0), tool);
  // The tool must end by SIGINT itself, not exit with a code of its own.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
}

} // namespace
