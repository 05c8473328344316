// The track export: exact bytes of a small track, the fields of a point line, the day number
// in more than one zone, and failures that must neither report success nor harm an old file.

#include "gps/track_export.h"

#include "gps/day_number.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/path_points.h"
#include "support/error.h"
#include "support/log.h"

#include "common/captured_log.h"
#include "common/scoped_global.h"
#include "common/temp_folder.h"
#include "nmea_test_util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nmea_test::SetZone;
using nmea_test::UtcTime;

// Splits on newlines only, so each line keeps its carriage return, which the expected lines
// include.
std::vector<std::string> FileLines(const std::string& path)
{
  std::vector<std::string> lines;
  std::istringstream text(FileText(path));
  for (std::string line; std::getline(text, line, '\n');)
    lines.push_back(line);
  return lines;
}

// Builds a record carrying only GGA data. Its flag is GPS_GGA alone, so an RMC path finds no RMC
// position in it.
DataGPS PointRecord(double lat, double lon, double altitude, int64_t time)
{
  DataGPS record;
  record.Flags = GPS_GGA;
  record.GGA.Lat = lat;
  record.GGA.Lon = lon;
  record.GGA.Altitude = altitude;
  record.Time = time;
  return record;
}

// Each test writes track.plt into its own temporary folder, with the zone set to UTC and the log
// captured. File bytes, folder listings and log lines can then be compared exactly.
class TrackExportTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The folder path ends in a separator, which the concatenation below relies on.
    m_folder = m_temp.Path();
    m_path = m_folder + "track.plt";
  }

  // The points 0..count-1 of the track.
  GPSPointsArray AllOf(int count) const
  {
    GPSPointsArray points;
    for (int i = 0; i < count; ++i)
      points.Indexes.push_back(i);
    return points;
  }
  bool Write(const GPSPointsArray& points, PathType type = PathType::GGA) const
  {
    // A fresh TrackExport is built for every write, so no count or state carries over from one
    // write to the next.
    return TrackExport(m_track, type).Write(points, m_path.c_str());
  }
  std::vector<std::string> FolderFiles() const
  {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
      names.push_back(entry.path().filename().string());
    return names;
  }

  // The zone and the log sink are restored when the fixture is destroyed.
  ScopedGlobal<ZoneName> m_zone{SetZoneName, "UTC"};
  CapturedLog m_log;
  ScopedGlobal<LogSink*> m_logSink{SetLogSink, &m_log};
  GPSDataArray m_track;
  TempFolder m_temp;
  std::string m_folder;
  std::string m_path;
};

TEST_F(TrackExportTest, SmallLogGivesTheExpectedFile)
{
  GeoEngineInitialize();
ASSERT_TRUE(nmea_test::LoadWithDefaults(m_track, TRACKEL_TEST_DATA_DIR "/export-small.nmea"));
  PathPoints path;
  // The RMC path over the small log with default filters; its good points are what gets exported.
  path.Recalculate(m_track, FilterSettings{}, 0, PathType::RMC);
  ASSERT_EQ(path.GoodPoints.Indexes.size(), 3u);

  // Clears the lines logged during loading, so only the export's own line is compared.
  m_log.lines.clear();
  ASSERT_TRUE(Write(path.GoodPoints, PathType::RMC));

  EXPECT_EQ(FileText(m_path), FileText(TRACKEL_TEST_DATA_DIR "/export-small.plt"));
  EXPECT_EQ(m_log.lines, (std::vector<std::string>{"3 track points saved to file: " + m_path}));
  // No temporary or backup file is left beside the export.
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"track.plt"}));
}

TEST_F(TrackExportTest, PointLineFields)
{
  // A zone far from UTC. The expected times and day numbers are still UTC's, so the zone must not
  // touch the point lines.
  SetZone("Asia/Kolkata");
  struct Case {
    DataGPS record;
    std::string line;
  };
  // Each line holds latitude and longitude to six decimals, altitude in feet (100 m as 328.1,
  // -1000 m as -3280.9), then the day number. Its fraction is the time of day: noon .5, 06:00 .25,
  // 23:59:59 as 86399/86400 ≈ .9999884. The date and time follow. -179.9999996 rounds to
  // -180.000000.
  const Case cases[] = {
      {PointRecord(-55.75, 37.5, 100, UtcTime(1990, 1, 1, 12, 0, 0)),
       "  -55.750000,  37.500000,0,  328.1,32874.5000000, 01-Jan-1990, 12:00:00\r"},
      {PointRecord(0.0000004, -179.9999996, 0.4, UtcTime(1990, 1, 2, 6, 0, 0)),
       "  0.000000,  -180.000000,0,   1.3,32875.2500000, 02-Jan-1990, 06:00:00\r"},
      {PointRecord(89.5, 0, -1000, UtcTime(2024, 9, 30, 23, 59, 59)),
       "  89.500000,  0.000000,0,  -3280.9,45565.9999884, 30-Sep-2024, 23:59:59\r"},
  };
  for (const Case& c : cases)
    m_track.Append(c.record);
  ASSERT_TRUE(Write(AllOf(m_track.Count())));
  const std::vector<std::string> lines = FileLines(m_path);
  ASSERT_EQ(lines.size(), 6u + m_track.Count());
  EXPECT_EQ(lines[4], "0,3,65280,Track log - 01-01-1990 12:00:00,1,0,2,8421376\r");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[6 + i], cases[i].line);
  }
}

// A record of RMC alone lies where RMC puts it, not at 0, 0; without GGA it has no altitude.
TEST_F(TrackExportTest, PointsLieWhereThePathsSentencePutsThem)
{
  DataGPS both = PointRecord(50.5, 4.25, 100, UtcTime(2019, 4, 12, 0, 39, 56));
  // both has GGA at 50.5, 4.25 and RMC a little to the north-east. rmcOnly keeps the same field
  // values but drops the GGA flag, so only the flags decide what is read.
  both.Flags |= GPS_RMC;
  both.RMC.Lat = 50.5001;
  both.RMC.Lon = 4.2501;
  DataGPS rmcOnly = both;
  rmcOnly.Flags = GPS_RMC;
  m_track.Append(both);
  m_track.Append(rmcOnly);
  ASSERT_TRUE(Write(AllOf(2), PathType::RMC));
  std::vector<std::string> lines = FileLines(m_path);
  ASSERT_EQ(lines.size(), 8u);
  // The RMC path takes the RMC position for both records. rmcOnly's altitude is -777.0 rather than
  // 328.1, even though its GGA altitude field still holds 100.
  EXPECT_EQ(lines[6], "  50.500100,  4.250100,0,  328.1,43567.0277315, 12-Apr-2019, 00:39:56\r");
  EXPECT_EQ(lines[7], "  50.500100,  4.250100,0,  -777.0,43567.0277315, 12-Apr-2019, 00:39:56\r");

  // Only the first record on the GGA path: it gives the GGA position, and the new file replaces
  // the previous one.
  ASSERT_TRUE(Write(AllOf(1), PathType::GGA));
  lines = FileLines(m_path);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[6], "  50.500000,  4.250000,0,  328.1,43567.0277315, 12-Apr-2019, 00:39:56\r");
}

// The format's blank date makes a reader put a date of its own there: such points stay out,
// and the log says how many.
TEST_F(TrackExportTest, PointsWithoutATimeAreLeftOut)
{
  m_track.Append(PointRecord(50, 4, 100, 0));
  m_track.Append(PointRecord(51, 4, 100, UtcTime(2019, 4, 12, 0, 39, 56)));
  m_track.Append(PointRecord(52, 4, 100, 0));
  TrackExport plt(m_track, PathType::GGA);
  // Records 0 and 2 have time 0. Only record 1 is written, and LeftOut reports the two skipped
  // records after the write.
  ASSERT_TRUE(plt.Write(AllOf(3), m_path.c_str()));
  EXPECT_EQ(plt.LeftOut(), 2);
  const std::vector<std::string> lines = FileLines(m_path);
  ASSERT_EQ(lines.size(), 7u);
  // The track is named after the first timed point, not after record 0.
  EXPECT_EQ(lines[4], "0,3,65280,Track log - 12-04-2019 00:39:56,1,0,2,8421376\r");
  EXPECT_EQ(lines[5], "1\r");
  EXPECT_EQ(lines[6].substr(0, 12), "  51.000000,");
  EXPECT_EQ(m_log.lines, (std::vector<std::string>{"2 points without a time left out of the PLT file",
                                                   "1 track points saved to file: " + m_path}));

  // When every point is untimed the write fails, and the earlier file's bytes stay as they were.
  std::ofstream(m_path, std::ios::binary) << "earlier export";
  GPSPointsArray untimed;
  untimed.Indexes = {0, 2};
  EXPECT_FALSE(plt.Write(untimed, m_path.c_str()));
  EXPECT_STREQ(ErrorText(kErrCurrent),
               "No point has a time, which a PLT file needs (GPX keeps such points)");
  EXPECT_EQ(FileText(m_path), "earlier export");
}

TEST(DayNumberTest, NoonOfTheFirstDayOf1990IsHalfPastItsNumberInAnyZone)
{
  // UTC comes last, so this plain test leaves the zone in UTC for the tests that follow.
  for (const char* zone : {"UTC", "Asia/Kolkata", "America/New_York", "Europe/Berlin", "UTC"}) {
    SCOPED_TRACE(zone);
    SetZone(zone);
    EXPECT_DOUBLE_EQ(DayNumber(UtcTime(1990, 1, 1, 12, 0, 0)), 32874.5);
    EXPECT_DOUBLE_EQ(DayNumber(UtcTime(2038, 1, 20, 6, 0, 0)), 50425.25); // past 32 bits
    // Summer time in two of the zones, which the day number knows nothing of.
    EXPECT_NEAR(DayNumber(UtcTime(2019, 4, 12, 0, 39, 56)), 43567.0277315, 1e-7);
  }
}

TEST_F(TrackExportTest, CountLineEqualsTheNumberOfPointLines)
{
  for (int i = 0; i < 250; ++i)
    m_track.Append(PointRecord(50 + i * 1e-4, 4, 100, 1552387913 + i));
  for (int count : {1, 2, 250}) {
    SCOPED_TRACE(count);
    ASSERT_TRUE(Write(AllOf(count)));
    const std::vector<std::string> lines = FileLines(m_path);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[5], std::to_string(count) + "\r");
    // Every line after the six header lines is a point line, and there are exactly count of them.
    EXPECT_EQ(lines.size() - 6, static_cast<size_t>(count));
  }
}

TEST_F(TrackExportTest, InvalidIndexFailsAndKeepsTheEarlierFile)
{
  m_track.Append(PointRecord(50, 4, 100, 1552387913));
  struct Case {
    std::vector<int> indexes;
    const char* error;
  };
  // The bad index may come first, sit in the middle, or be negative; each one fails the whole
  // write.
  const Case cases[] = {
      {{99, 0}, "Invalid data index 99"}, // the first point, which names the track
      {{0, 0, 7}, "Invalid data index 7"},
      {{0, -1}, "Invalid data index -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // The earlier file is rewritten for every case, so its survival is checked each time.
    std::ofstream(m_path, std::ios::binary) << "earlier export";
    m_log.lines.clear();
    GPSPointsArray points;
    points.Indexes = c.indexes;
    EXPECT_FALSE(Write(points));
    // The error is stored as text and read back through ErrorText.
    EXPECT_EQ(LastErrorCode(), kErrStoredText);
    EXPECT_STREQ(ErrorText(kErrCurrent), c.error);
    EXPECT_EQ(FileText(m_path), "earlier export");
    // No temporary file is left beside the earlier one.
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"track.plt"}));
    // Nothing is logged for a failed write.
    EXPECT_TRUE(m_log.lines.empty());
  }
}

TEST_F(TrackExportTest, EmptyListWritesNothing)
{
  m_track.Append(PointRecord(50, 4, 100, 1552387913));
  // An empty list fails with EINVAL before any file is created, so the folder stays empty.
  EXPECT_FALSE(Write(GPSPointsArray{}));
  EXPECT_EQ(LastErrorCode(), EINVAL);
  EXPECT_TRUE(FolderFiles().empty());
}

TEST_F(TrackExportTest, WriteFailureReturnsTheSystemsError)
{
  m_track.Append(PointRecord(50, 4, 100, 1552387913));
  struct Case {
    std::string path;
    int error;
  };
  // A directory at the target path makes the write fail with EISDIR. A missing parent folder gives
  // ENOENT.
  std::filesystem::create_directory(m_folder + "folder");
  const Case cases[] = {
      {m_folder + "missing/track.plt", ENOENT},
      {m_folder + "folder", EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Reset, so the check sees the code set by this write and not one left over from earlier.
    SetLastErrorCode(0);
    m_log.lines.clear();
    EXPECT_FALSE(TrackExport(m_track, PathType::GGA).Write(AllOf(1), c.path.c_str()));
    EXPECT_EQ(LastErrorCode(), c.error);
    EXPECT_TRUE(m_log.lines.empty());
    // Only the folder made above remains; neither failure leaves a file behind.
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"folder"}));
  }
}

} // namespace
