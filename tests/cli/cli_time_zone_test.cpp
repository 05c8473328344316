// The sentences' times are UTC and every output says so, whatever zone the tool runs in, unless
// --local-time asks for the zone's civil time; exports stay UTC. The log's times fall in hours
// that daylight-saving changes skip or shift in local zones.

#include "cli_run.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using cli_test::DataFile;
using cli_test::RunCli;
using cli_test::RunResult;

struct Outputs {
  std::string table;
  std::string plt;
  std::string gpx;
  std::string sats;
};

std::string Output(const std::string& arguments, const std::string& zone)
{
  const RunResult run = RunCli(arguments + " " + DataFile("dst-changes.nmea"), zone);
  EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.output;
  return run.output;
}

std::string Exported(const std::string& format, const std::string& zone, const std::string& session)
{
  TempFolder temp;
  const std::string out = temp.File("track." + format);
  Output(session + "export --format=" + format + " --interval=0 -o " + out, zone);
  return FileText(out);
}

Outputs OutputsIn(const std::string& zone, const std::string& session = "",
                  const std::string& satsTime = "02:00:00")
{
  return {Output(session + "table", zone), Exported("plt", zone, session),
          Exported("gpx", zone, session), Output(session + "sats --time " + satsTime, zone)};
}

TEST(CliTimeZone, OutputsAreTheSameInEveryZone)
{
  const Outputs utc = OutputsIn("UTC");
  EXPECT_NE(utc.table.find("\t10-03-2019 02:00:00\t"), std::string::npos) << utc.table;
  EXPECT_NE(utc.plt.find(",43567.0277315, 12-Apr-2019, 00:39:56\r"), std::string::npos) << utc.plt;
  EXPECT_NE(utc.gpx.find("<time>2019-03-31T02:00:00Z</time>"), std::string::npos) << utc.gpx;
  EXPECT_NE(utc.sats.find("GPS\t5\t40\t100\t31\t1"), std::string::npos) << utc.sats;
  for (const char* zone :
       {"Europe/Berlin", "America/New_York", "Australia/Sydney", "Asia/Kolkata"}) {
    SCOPED_TRACE(zone);
    // An unknown zone would quietly be UTC.
    ASSERT_TRUE(std::filesystem::exists(std::string("/usr/share/zoneinfo/") + zone));
    const Outputs local = OutputsIn(zone);
    EXPECT_EQ(local.table, utc.table);
    EXPECT_EQ(local.plt, utc.plt);
    EXPECT_EQ(local.gpx, utc.gpx);
    EXPECT_EQ(local.sats, utc.sats);
  }
}

// Berlin's civil time, named CET or CEST, where UTC was; the same records, the same exports.
TEST(CliTimeZone, LocalTimeShowsTheZonesOwnTimeAndExportsStayUtc)
{
  const Outputs utc = OutputsIn("UTC");
  const Outputs berlin = OutputsIn("Europe/Berlin", "--local-time ", "03:00:00");
  for (const char* row : {"\t10-03-2019 03:00:00 CET\t", "\t31-03-2019 01:59:59 CET\t",
                          "\t31-03-2019 03:00:00 CEST\t", "\t12-04-2019 02:39:56 CEST\t"})
    EXPECT_NE(berlin.table.find(row), std::string::npos) << row << "\n" << berlin.table;
  EXPECT_EQ(berlin.plt, utc.plt);
  EXPECT_EQ(berlin.gpx, utc.gpx);
  EXPECT_EQ(berlin.sats, utc.sats) << "02:00:00 UTC is 03:00:00 CET";
  const std::string info = Output("info --local-time", "Europe/Berlin");
  EXPECT_NE(info.find("First: 10-03-2019 02:59:59 CET\nLast: 12-04-2019 02:39:56 CEST\n"),
            std::string::npos)
      << info;
}

} // namespace
