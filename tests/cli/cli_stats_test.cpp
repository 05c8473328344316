/*
 * Runs the tool's stats command and its reference options as a child process and checks exit
 * codes, golden text and JSON files, and message lines. One test rebuilds the same log in process
 * through NmeaTrackBuilder and ComputeAccuracy, and expects the tool's text to hold the same
 * figure rows. Others cover reasons for nulls, reference logs outside the log's span or undated
 * across midnight, the table's reference columns, export's match counts and usage errors. RunCli's
 * output holds both streams, so tests that compare whole outputs use RunStdout.
 */
#include "cli_run.h"
#include "common/temp_folder.h"
#include "gps/nmea_test_util.h"

#include "gps/accuracy_report.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using cli_test::CliCommand;
using cli_test::DataFile;
using cli_test::RunCli;
using cli_test::RunResult;
using cli_test::RunShell;

// A receiver at rest logging GGA and RMC at 1 Hz, no fix for its first two epochs, one epoch
// missing; the reference, 1 Hz RTK, ends two epochs before it.
const std::string kStill = DataFile("stats-still.nmea");
const std::string kReference = DataFile("stats-reference.nmea");

// Standard output alone: the reasons of a JSON report's nulls go to standard error.
RunResult RunStdout(const std::string& arguments)
{
  // Discarding standard error keeps the golden comparisons free of the reason lines a JSON
  // report's nulls print there.
  return RunShell(CliCommand(arguments) + " 2>/dev/null");
}

TEST(CliStats, GoldenTextAgainstTheMeanPosition)
{
  const RunResult run = RunStdout("stats " + kStill);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, FileText(DataFile("stats-still.txt")));
}

TEST(CliStats, GoldenJsonAgainstAReferenceLog)
{
  const RunResult run = RunStdout("stats --format=json --reference " + kReference + " " + kStill);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, FileText(DataFile("stats-still-reference.json")));
}

// The window shows the rows of ComputeAccuracy; stats prints the same rows.
TEST(CliStats, TheWindowsFiguresEqualStats)
{
  // ASSERT rather than EXPECT, so that nothing below runs if the engine cannot start.
  ASSERT_TRUE(GeoEngineInitialize());
  GPSDataArray track;
  NmeaTrackBuilder builder(track);
  std::ifstream log(kStill);
  // Lines go in without their newline; Finish is called once, after the last line.
  for (std::string line; std::getline(log, line);)
    builder.AddLine(line.c_str(), line.size());
  builder.Finish();
  AccuracyOptions options;
  options.Reference = ReferenceKind::Point;
  // Same point and height as the --point 52.3666,4.9,57 given to the tool below; the third value
  // is why PointHasHeight is set.
  options.Point = {52.3666, 4.9, 57};
  options.PointHasHeight = true;
  std::string rows;
  for (const FigureRow& row : FigureRows(ComputeAccuracy(track, FilterSettings{}, options), false))
    rows += row.Label + ": " + row.Value + (row.Reason.empty() ? "" : " (" + row.Reason + ")") + "\n";
  const RunResult run = RunStdout("stats --point 52.3666,4.9,57 " + kStill);
  EXPECT_EQ(run.exitCode, 0);
  // Searching for a newline plus the joined rows requires them as whole, consecutive lines in the
  // same order.
  EXPECT_NE(run.output.find("\n" + rows), std::string::npos) << run.output << "\n---\n" << rows;
}

TEST(CliStats, NullsSayWhyOnStandardError)
{
  // With only rtk_fixed records kept, "count" is 1, and one record is too few for sigma_e. RunCli
  // captures both streams, so the reason on standard error and the JSON null are searched in one
  // text.
  const RunResult run = RunCli("stats --format=json --quality=rtk_fixed " + kStill);
  EXPECT_EQ(run.exitCode, 0);
  for (const char* line : {"sigma_e: needs at least 2 records\n", "rms_h: needs a reference point or log\n",
                           "\"sigma_e\": null,\n", "\"count\": 1,\n", "\"ttff\": 10.000,\n"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  // The "matched" key appears only when a reference log is given.
  EXPECT_EQ(run.output.find("\"matched\""), std::string::npos); // with a reference log only
}

TEST(CliStats, AReferenceOutsideTheLogsSpan)
{
  TempFolder temp;
  const std::string later = temp.File("later.nmea");
  // The reference's one epoch is at 14:00:00, hours after the log's records (the third is at
  // 10:00:02), so nothing meets it.
  std::ofstream(later) << nmea_test::Sentence("GNGGA,140000.00,5222.0001,N,00454.0001,E,4,20,0.5,9.5,M,47.0,M,,") << "\n"
                        << nmea_test::Sentence("GNRMC,140000.00,A,5222.0001,N,00454.0001,E,0.00,0.0,310524,,,R") << "\n";
  const RunResult run = RunCli("stats --reference " + later + " " + kStill);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("No reference epoch within the log's time span\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nCEP50: - (No reference epoch within the log's time span)\n"), std::string::npos);
  EXPECT_NE(run.output.find("\nUnmatched: 9\n"), std::string::npos);

  const RunResult table = RunCli("table '--fields=0,Ref dH' --reference " + later + " " + kStill);
  // Record 3's Ref dH cell is empty because it has no reference epoch.
  EXPECT_NE(table.output.find("\n3\t31-05-2024 10:00:02\t\n"), std::string::npos) << table.output;
}

// A GGA-only reference names no date: it is dated on the log's first day, so its epochs meet the
// dated log's on both sides of midnight.
TEST(CliStats, AnUndatedReferenceMeetsADatedLogAcrossMidnight)
{
  TempFolder temp;
  const std::string log = temp.File("log.nmea");
  const std::string reference = temp.File("reference.nmea");
  std::ofstream logFile(log);
  std::ofstream referenceFile(reference);
  for (const char* time : {"235958", "235959", "000000", "000001"}) {
    // Times starting with '2' are before midnight and dated 31-12-2024; the rest are dated
    // 01-01-2025.
    const bool before = time[0] == '2';
    logFile << nmea_test::Sentence(std::string("GPGGA,") + time + ",5222.0000,N,00454.0000,E,1,09,0.9,10.0,M,47.0,M,,") << "\n"
            << nmea_test::Sentence(std::string("GPRMC,") + time + ",A,5222.0000,N,00454.0000,E,0.0,0.0," +
                                   (before ? "311224" : "010125") + ",,,A") << "\n";
    referenceFile << nmea_test::Sentence(std::string("GNGGA,") + time + ",5222.0000,N,00454.0000,E,4,20,0.5,9.0,M,47.0,M,,") << "\n";
  }
  // Closing flushes both files before the tool reads them.
  logFile.close();
  referenceFile.close();
  const RunResult run = RunStdout("stats --format=json --reference " + reference + " " + log);
  EXPECT_NE(run.output.find("\"matched\": 4,\n  \"unmatched\": 0\n"), std::string::npos) << run.output;
  // Log heights are 10.0 m and reference heights 9.0 m, so every one of the four matched epochs
  // differs by 1 m, and rms_v is 1.
  EXPECT_NE(run.output.find("\"rms_v\": 1.0000,"), std::string::npos) << run.output;
}

TEST(CliStats, TableShowsTheDifferencesFromTheReference)
{
  const RunResult run = RunStdout("table '--fields=Ref dE,Ref dN,Ref dU,Ref dH,Ref quality' --interpolate --reference " +
                                  kReference + " " + kStill);
  EXPECT_EQ(run.exitCode, 0);
  // The first fix lies 0.0001' west and south of the reference, 1.3 m above it; the last two
  // records come after the reference's end.
  EXPECT_NE(run.output.find("\n3\t-0.113527\t-0.185459\t1.300000\t0.217447\tF rtk\n"), std::string::npos)
      << run.output;
  // Record 1 has no fix and record 11 lies past the reference's end, so all five cells stay empty.
  EXPECT_NE(run.output.find("\n1\t\t\t\t\t\n"), std::string::npos);
  EXPECT_NE(run.output.find("\n11\t\t\t\t\t\n"), std::string::npos);
}

TEST(CliStats, ExportCountsTheMatchedRecords)
{
  TempFolder temp;
  const RunResult run = RunCli("export --interval=0 --reference " + kReference + " -o " + temp.File("x.plt") + " " + kStill);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // 7 + 2 = 9 records with a fix; the 2 unmatched are the ones after the reference ends.
  EXPECT_NE(run.output.find("Reference: 7 records matched, 2 unmatched\n"), std::string::npos) << run.output;
}

TEST(CliStats, WrongOptionsAreUsageErrors)
{
  // Latitude 91 and longitude -180.5 are out of range, and one or four values or letters are not a
  // point. Unknown or empty qualities and formats, --interpolate and --all=1 are refused by stats,
  // as is a point together with a reference log.
  for (const char* options : {"--point 91,4", "--point 10,-180.5", "--point 10", "--point 1,2,3,4",
                              "--point a,b", "--quality=rtk", "--quality=", "--format=xml", "--interpolate",
                              "--all=1", "--point 1,2 --reference x.nmea", "--bogus"}) {
    SCOPED_TRACE(options);
    const RunResult run = RunCli(std::string("stats ") + options + " " + kStill);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("Usage: trackel-cli"), std::string::npos);
  }
  // The message repeats the refused point as typed.
  EXPECT_NE(RunCli("stats --point 91,4 " + kStill).output.find("Point out of range: 91,4"), std::string::npos);
  // table rejects --interpolate when no reference is given.
  EXPECT_EQ(RunCli("table --interpolate " + kStill).exitCode, 2);
}

TEST(CliStats, AMissingReferenceFailsTheCommand)
{
  const RunResult run = RunCli("stats --reference /nonexistent/ref.nmea " + kStill);
  // A reference that cannot be loaded exits with 1, not the usage code 2.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("Error loading reference file.\nFile: /nonexistent/ref.nmea\n"), std::string::npos)
      << run.output;
}

} // namespace
