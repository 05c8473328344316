#include "cli_run.h"
#include "common/pipe_writer.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cli_test::DataFile;
using cli_test::RunCli;
using cli_test::RunResult;

// A pipe is read as long as its writer writes; one that gives no log ends the tool by itself.
TEST(CliInput, APipeIsReadUntilItEndsOrIsFoundNoLog)
{
  TempFolder temp;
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
    if (c.exitCode == 0)
      EXPECT_EQ(run.output, c.output);
    else
      EXPECT_EQ(run.output, "Error loading input file.\nFile: " + pipe + "\n" + c.output);
  }
}

} // namespace
