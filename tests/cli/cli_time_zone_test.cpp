// The sentences' times are UTC and every output says so, whatever zone the tool runs in. The
// log's times fall in hours that daylight-saving changes skip or shift in local zones.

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

std::string Exported(const std::string& format, const std::string& zone)
{
  TempFolder temp;
  const std::string out = temp.File("track." + format);
  Output("export --format=" + format + " --interval=0 -o " + out, zone);
  return FileText(out);
}

Outputs OutputsIn(const std::string& zone)
{
  return {Output("table", zone), Exported("plt", zone), Exported("gpx", zone),
          Output("sats --time 02:00:00", zone)};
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

} // namespace
