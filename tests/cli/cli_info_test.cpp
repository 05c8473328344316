/*
 * Runs trackel-cli's info command, and for logs without records also table, sats and export,
 * through RunCli, then compares the merged standard output and error with the expected text. Exit
 * code zero marks success, one a load error and two a usage error that begins with the usage text.
 * A TempFolder holds what a test writes: the log file, empty or non-NMEA inputs, and the export
 * target.
 */
#include "cli_run.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using cli_test::RunCli;
using cli_test::RunResult;

TEST(CliInfo, MatchesTheExpectedSummaryOfARealLog)
{
  // The summary of the real receiver log must match the stored text byte for byte, so any change
  // to the layout of info needs the fixture file changed with it.
  const RunResult run = RunCli(std::string("info ") + TRACKEL_NMEA_LOG_DIR + "/haicom-305N.log");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, FileText(std::string(TRACKEL_TEST_DATA_DIR) + "/info-haicom-305N.txt"));
}

TEST(CliInfo, VerboseSendsParserComplaintsToStandardErrorAndLogToTheLogFile)
{
  TempFolder temp;
  const std::string logFile = temp.File("cli.log");
  // --verbose comes before the command word, and -LOG= names a file in the temporary folder;
  // RunCli merges standard error into the output, so the parser's complaint about the $PSTMCPU
  // sentence shows up there.
  const RunResult run = RunCli("--verbose -LOG=" + logFile + " info " + TRACKEL_NMEA_LOG_DIR +
                               "/st-teseo-liv3f.log");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("Unknown command: [$PSTMCPU,"), std::string::npos);
  const std::string log = FileText(logFile);
  // rfind from position 0 is true only when the log file starts with this header line.
  EXPECT_EQ(log.rfind("DATE TIME / HINST / ERROR : <MESSAGE>\n", 0), 0u);
  EXPECT_NE(log.find(": Loaded 30 items from 406 lines\n"), std::string::npos);
}

TEST(CliInfo, QuietByDefault)
{
  const RunResult run = RunCli(std::string("info ") + TRACKEL_NMEA_LOG_DIR + "/st-teseo-liv3f.log");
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

// A file that is not NMEA, or an empty one, gives no record: every command that loads it fails
// and says what was read.
TEST(CliInfo, AFileWithoutRecordsIsAnErrorWithExitCodeOne)
{
  TempFolder temp;
  const std::string binary = temp.File("receiver.ubx");
  // The length is passed so that the embedded zero byte is written too; the binary mode keeps the
  // bytes as they are.
  std::ofstream(binary, std::ios::binary) << std::string("\xb5\x62\x01\x07\0\\\n\x03", 8);
  const std::string empty = temp.File("empty.nmea");
  std::ofstream(empty).flush();
  const struct {
    std::string file;
    std::string message;
  } logs[] = {
      {binary, "No NMEA sentences in " + binary +
                   ": 2 lines read, 2 refused (first refused: \\xB5b\\x01\\x07\\x00\\x5C)\n"},
      {empty, "No NMEA sentences in " + empty + ": 0 lines read, 0 refused\n"},
  };
  // The export target is the same path for both logs, so the check after the loops shows that no
  // failed load left an output file behind.
  const std::string commands[] = {"info ", "table ", "sats ", "export -o " + temp.File("out.plt") + " "};
  for (const auto& log : logs) {
    for (const std::string& command : commands) {
      SCOPED_TRACE(command + log.file);
      const RunResult run = RunCli(command + log.file);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.output, log.message);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(temp.File("out.plt")));
}

// A log that names no date is dated on the day --date gives, before or after the command,
// and says so; its output is then the same on any day.
TEST(CliInfo, TheDayOfALogWithoutADateIsGivenAndSaid)
{
  TempFolder temp;
  const std::string log = temp.File("gga-only.nmea");
  std::ofstream(log) << "$GPGGA,105153,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*5F\n";
  // --date must be taken both before and after the command word, and in both places it dates the
  // GGA-only record on 12 March 2019.
  for (const std::string& arguments : {"--date=2019-03-12 info " + log, "info --date=2019-03-12 " + log}) {
    SCOPED_TRACE(arguments);
    const RunResult run = RunCli(arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("First: 12-03-2019 10:51:53\nLast: 12-03-2019 10:51:53\n"
                              "No date in the log: shown on 12-03-2019\n"),
              std::string::npos)
        << run.output;
  }
  const RunResult table = RunCli("--date=2019-03-12 table " + log);
  // The first occurrence of the date must be the fourth character of the table's second line, so
  // the header holds no date and the first row shows the given day.
  EXPECT_EQ(table.output.find("12-03-2019 10:51:53"), table.output.find("\n") + 3) << table.output;
  // export-small.nmea is a log whose output must not carry the note, even though --date is given.
  const RunResult dated = RunCli("--date=2019-03-12 info " + cli_test::DataFile("export-small.nmea"));
  EXPECT_EQ(dated.output.find("No date in the log"), std::string::npos) << dated.output;
}

TEST(CliInfo, WrongCommandLinesPrintUsageWithExitCodeTwo)
{
  // Each line is wrong in its own way: no command, a missing or extra operand, an unknown command
  // or option, an option info does not take, 29 February of a year that is not a leap year, the
  // date's fields in the wrong order, and --date without a value.
  for (const char* arguments : {"", "info", "info a b", "frobnicate x.log", "--bogus info x.log",
                                "info --fields=1 x.log", "--date=2023-02-29 info x.log",
                                "--date=12-03-2019 info x.log", "info --date x.log"}) {
    SCOPED_TRACE(arguments);
    const RunResult run = RunCli(arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output.rfind("Usage: trackel-cli", 0), 0u);
  }
}

} // namespace
