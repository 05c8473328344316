#include "cli_run.h"
#include "common/temp_folder.h"
#include "gps/nmea_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using cli_test::DataFile;
using cli_test::RunCli;
using cli_test::RunResult;

TEST(CliTable, DefaultColumnsAsTabSeparatedText)
{
  const RunResult run = RunCli("table " + DataFile("table-small.nmea"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, FileText(DataFile("table-small.tsv")));
}

TEST(CliTable, EveryFieldAsCsvByNumberOrShortName)
{
  std::string all;
  // Appended piece by piece: g++ 12 at -O3 misreads `"," + std::string&&` as an overlapping copy.
  for (int field = 0; field <= 40; ++field) {
    if (field > 0)
      all += ',';
    all += std::to_string(field);
  }
  const RunResult run = RunCli("table --format=csv --fields=" + all + " " + DataFile("table-small.nmea"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, FileText(DataFile("table-small-all.csv")));

  const RunResult byName = RunCli("table '--fields=Time,GGA Qual,valid' " + DataFile("table-small.nmea"));
  EXPECT_EQ(byName.exitCode, 0);
  EXPECT_EQ(byName.output.substr(0, byName.output.find('\n')), "N\tTime\tGGA Qual\tValid");
}

TEST(CliTable, UnknownFieldOrFormatIsAUsageError)
{
  for (const char* options : {"--fields=56", "--fields=Time,Nope", "--fields=", "--format=xml"}) {
    SCOPED_TRACE(options);
    const RunResult run = RunCli(std::string("table ") + options + " " + DataFile("table-small.nmea"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output.rfind("Usage: trackel-cli", 0), 0u);
  }
}

class CliExport : public testing::Test {
protected:
  TempFolder m_temp;
  std::string m_out = m_temp.File("export.plt");
};

TEST_F(CliExport, WritesTheGoldenTrackFile)
{
  const RunResult run = RunCli("export --interval=0 -o " + m_out + " " + DataFile("export-small.nmea"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "Good 3 of 3: no fix 0, DOP 0, GGA/RMC 0\nData: 3, Good: 3, All: 3\n"
                        "3 track points saved to file: " + m_out + "\n");
  EXPECT_EQ(FileText(m_out), FileText(DataFile("export-small.plt")));
}

TEST_F(CliExport, WritesTheGoldenGpxFile)
{
  const std::string out = m_temp.File("export.gpx");
  const RunResult run = RunCli("export --format=gpx --interval=0 -o " + out + " " + DataFile("export-small.nmea"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "Good 3 of 3: no fix 0, DOP 0, GGA/RMC 0\nData: 3, Good: 3, All: 3\n"
                        "3 track points saved to file: " + out + "\n");
  EXPECT_EQ(FileText(out), FileText(DataFile("gpx-small.gpx")));
}

TEST_F(CliExport, OptionsOverrideTheSettings)
{
  // The two southern points lie 37 plane metres apart: an interval of 40 m keeps only the first
  // of them; a DOP limit below 0.9 fails every record and writes no file.
  RunResult run = RunCli("export --interval=40 --type=gga -o " + m_out + " " + DataFile("export-small.nmea"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("\nData: 3, Good: 2, All: 3\n"), std::string::npos) << run.output;

  std::remove(m_out.c_str());
  run = RunCli("export --dop=0.5 -o " + m_out + " " + DataFile("export-small.nmea"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("nothing to export"), std::string::npos);
  // The filter's summary on standard error says why.
  EXPECT_EQ(run.output.rfind("Good 0 of 3: no fix 0, DOP 3, GGA/RMC 0\n", 0), 0u) << run.output;
  EXPECT_EQ(FileText(m_out), "");
}

// Loggers that write one sentence type only: their records are tested on what they have, and
// the path takes the type they have unless --type names one.
TEST_F(CliExport, GgaOnlyAndRmcOnlyLogsExportTheirPoints)
{
  struct Case {
    std::string text;
    const char* type;   // the type that has no positions in the log
    const char* notice; // on standard error when the stored type stands aside
  };
  const Case cases[] = {
      {"$GPGGA,105153,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*5F\n"
       "$GPGGA,105154,5050.4130,N,00420.8270,E,1,04,2.25,109.44,M,,M,,*5C\n",
       "rmc", "Path: the log has no RMC positions; GGA shown\n"},
      {"$GPRMC,105153,A,5050.4122,N,00420.8266,E,0.14,303.60,120319,,,A*71\n"
       "$GPRMC,105154,A,5050.4130,N,00420.8270,E,0.14,303.60,120319,,,A*72\n",
       "gga", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string log = m_temp.File("one-type.nmea");
    std::ofstream(log) << c.text;
    RunResult run = RunCli("export --interval=0 -o " + m_out + " " + log);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Good 2 of 2: no fix 0, DOP 0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("2 track points saved to file: " + m_out), std::string::npos);
    // Where the sentences put the points, not at 0, 0.
    EXPECT_NE(FileText(m_out).find("\r\n  50.840203,  4.347110,0,"), std::string::npos)
        << FileText(m_out);
    if (c.notice != nullptr)
      EXPECT_NE(run.output.find(c.notice), std::string::npos) << run.output;
    else
      EXPECT_EQ(run.output.find("Path: the log has no"), std::string::npos) << run.output;
    // A type named on the command line is taken as it is.
    run = RunCli("export --interval=0 --type=" + std::string(c.type) + " -o " + m_out + " " + log);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Data: 2, Good: 0, All: 0"), std::string::npos) << run.output;
  }
}

// A real log whose first epoch has RMC without GGA: no point at 0, 0 in either format.
TEST_F(CliExport, NoPointAtZeroZeroFromARealLog)
{
  for (const char* format : {"plt", "gpx"}) {
    SCOPED_TRACE(format);
    const RunResult run = RunCli(std::string("export --interval=0 --format=") + format + " -o - " +
                                 std::string(TRACKEL_NMEA_LOG_DIR) + "/quectel-eg25-g.log 2>/dev/null");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("track"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("  0.000000,  0.000000"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("lat=\"0.0000000\" lon=\"0.0000000\""), std::string::npos);
  }
}

// The summary counts as good exactly what the export writes: records at the pole (no plane
// position), at (0, 0) degrees or with a refused latitude are "no fix" for both.
TEST_F(CliExport, TheSummaryCountsGoodWhatTheExportWrites)
{
  struct Case {
    std::vector<const char*> positions; // one epoch of GGA and RMC each
    const char* summary;
    const char* written; // null: nothing passes
  };
  const Case cases[] = {
      {{"9000.000,N,01131.000,E", "0000.000,N,00000.000,E", "9000.001,N,01131.000,E"},
       "Good 0 of 3: no fix 3, DOP 0, GGA/RMC 0\n", nullptr},
      {{"9000.000,N,01131.000,E", "4807.038,N,01131.000,E", "0000.000,N,00000.000,E",
        "4807.039,N,01131.001,E"},
       "Good 2 of 4: no fix 2, DOP 0, GGA/RMC 0\n", "2 track points saved"},
  };
  for (const Case& c : cases) {
    std::string text;
    for (int second = 0; const char* position : c.positions) {
      const std::string time = "12000" + std::to_string(second++);
      text += nmea_test::Sentence("GPGGA," + time + "," + position + ",1,08,0.9,545.4,M,,M,,") +
              "\n" +
              nmea_test::Sentence("GPRMC," + time + ",A," + position + ",0.0,,010124,,,A") + "\n";
    }
    SCOPED_TRACE(text);
    const std::string log = m_temp.File("places.nmea");
    std::ofstream(log) << text;
    const RunResult run = RunCli("export --interval=0 -o " + m_out + " " + log);
    EXPECT_EQ(run.output.rfind(c.summary, 0), 0u) << run.output;
    EXPECT_EQ(run.exitCode, c.written != nullptr ? 0 : 1) << run.output;
    const char* expected = c.written != nullptr ? c.written : "No record passes the filter";
    EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
  }
}

TEST_F(CliExport, WriteFailureIsReportedWithExitCodeOne)
{
  const RunResult run = RunCli("export --interval=0 -o /nonexistent-folder/x.plt " + DataFile("export-small.nmea"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("Error save data\nFile: /nonexistent-folder/x.plt\nError: No such file or directory\n"),
            std::string::npos);
}

TEST_F(CliExport, WrongOptionsAreUsageErrors)
{
  for (const char* options : {"", "-o", "--type=xyz -o x.plt", "--interval=-1 -o x.plt",
                              "--dop=abc -o x.plt", "--move-diff=1.5 -o x.plt", "--bogus=1 -o x.plt",
                              "--format=kml -o x.plt"}) {
    SCOPED_TRACE(options);
    const RunResult run = RunCli(std::string("export ") + options + " " + DataFile("export-small.nmea"));
    EXPECT_EQ(run.exitCode, 2);
  }
}

} // namespace
