// The GPX export: exact bytes of a small track in any time zone, the elements of a point, and
// failures that must neither report success nor harm an earlier file.

#include "gps/gpx_export.h"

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
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nmea_test::SetZone;

// The text between the trkseg tags, one trkpt per line.
std::string PointLines(const std::string& gpx)
{
  // 9 is the length of "<trkseg>\n", so the text starts at the first trkpt line and stops where
  // the closing tag's indentation begins.
  const size_t begin = gpx.find("<trkseg>\n") + 9;
  return gpx.substr(begin, gpx.find("    </trkseg>") - begin);
}

// Every record of the track, in order.
GPSPointsArray AllOf(const GPSDataArray& track)
{
  GPSPointsArray points;
  for (int i = 0; i < track.Count(); ++i)
    points.Indexes.push_back(i);
  return points;
}

class GpxExportTest : public testing::Test {
protected:
  bool Write(const GPSPointsArray& points, PathType type = PathType::RMC) const
  {
    // Always the fixture's one path, so each Write replaces the file the previous one left.
    return GpxExport(m_track, type).Write(points, m_path.c_str());
  }

  ScopedGlobal<ZoneName> m_zone{SetZoneName, "UTC"};
  CapturedLog m_log;
  ScopedGlobal<LogSink*> m_logSink{SetLogSink, &m_log};
  GPSDataArray m_track;
  TempFolder m_temp;
  // Declared after m_temp, whose folder it names, since members are constructed in declaration
  // order.
  std::string m_path = m_temp.File("track.gpx");
};

// The sentences say UTC; the file says the same in every zone the program runs in.
TEST_F(GpxExportTest, SmallLogGivesTheExpectedFileInAnyZone)
{
  GeoEngineInitialize();
  for (const char* zone : {"UTC", "Asia/Kolkata", "America/New_York"}) {
    SCOPED_TRACE(zone);
    SetZone(zone);
    ASSERT_TRUE(nmea_test::LoadWithDefaults(m_track, TRACKEL_TEST_DATA_DIR "/export-small.nmea"));
    PathPoints path;
    path.Recalculate(m_track, FilterSettings{}, 0, PathType::RMC);
    ASSERT_EQ(path.GoodPoints.Indexes.size(), 3u);

    // Cleared each round, so only this write's line is checked.
    m_log.lines.clear();
    ASSERT_TRUE(Write(path.GoodPoints));
    EXPECT_EQ(FileText(m_path), FileText(TRACKEL_TEST_DATA_DIR "/gpx-small.gpx"));
    EXPECT_EQ(m_log.lines, (std::vector<std::string>{"3 track points saved to file: " + m_path}));
    // No other file is left beside the export.
    EXPECT_EQ(FolderEntries(m_temp.Path()), (std::vector<std::string>{"track.gpx"}));
  }
}

// A point lies where the path's sentence puts it; its elevation is GGA's wherever GGA was.
TEST_F(GpxExportTest, PointElements)
{
  DataGPS both;
  both.Flags = GPS_GGA | GPS_RMC;
  both.GGA.Lat = -0.00000004;
  both.GGA.Lon = 179.99999996;
  both.GGA.Altitude = -12.25;
  both.RMC.Lat = 10.5;
  both.RMC.Lon = 20.25;
  both.Time = int64_t{2208988800} * 1000; // 2040-01-01, past 32 bits
  DataGPS rmcOnly;
  rmcOnly.Flags = GPS_RMC;
  rmcOnly.RMC.Lat = 48.1173;
  rmcOnly.RMC.Lon = -11.5166667;
  // 86399 s is 23:59:59 on the first day; Time is in milliseconds.
  rmcOnly.Time = 86399 * 1000;
  for (const DataGPS& record : {both, rmcOnly})
    m_track.Append(record);

  // The RMC path takes RMC's position but GGA's altitude; the second record has no GGA and so no
  // ele element.
  ASSERT_TRUE(Write(AllOf(m_track), PathType::RMC));
  EXPECT_EQ(PointLines(FileText(m_path)),
            "      <trkpt lat=\"10.5000000\" lon=\"20.2500000\"><ele>-12.25</ele>"
            "<time>2040-01-01T00:00:00Z</time></trkpt>\n"
            "      <trkpt lat=\"48.1173000\" "
            "lon=\"-11.5166667\"><time>1970-01-01T23:59:59Z</time></trkpt>\n");
  GPSPointsArray first;
  first.Indexes = {0};
  // With the GGA path, -0.00000004 rounds to -0.0000000 and keeps its sign, and 179.99999996
  // rounds up to 180.0000000.
  ASSERT_TRUE(Write(first, PathType::GGA));
  EXPECT_EQ(PointLines(FileText(m_path)),
            "      <trkpt lat=\"-0.0000000\" lon=\"180.0000000\"><ele>-12.25</ele>"
            "<time>2040-01-01T00:00:00Z</time></trkpt>\n");
}

TEST_F(GpxExportTest, InvalidIndexFailsAndKeepsTheEarlierFile)
{
  DataGPS record;
  record.Flags = GPS_GGA;
  m_track.Append(record);
  struct Case {
    std::vector<int> indexes;
    const char* error;
  };
  const Case cases[] = {
      {{5, 0}, "Invalid data index 5"}, // the first point, which names the track
      {{0, -1}, "Invalid data index -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Stands for an earlier export that a failed write must leave as it was.
    std::ofstream(m_path, std::ios::binary) << "earlier export";
    m_log.lines.clear();
    GPSPointsArray points;
    points.Indexes = c.indexes;
    EXPECT_FALSE(Write(points));
    EXPECT_STREQ(ErrorText(kErrCurrent), c.error);
    EXPECT_EQ(FileText(m_path), "earlier export");
    EXPECT_EQ(FolderEntries(m_temp.Path()), (std::vector<std::string>{"track.gpx"}));
    EXPECT_TRUE(m_log.lines.empty());
  }
}

TEST_F(GpxExportTest, EmptyListOrMissingFolderWritesNothing)
{
  DataGPS record;
  record.Flags = GPS_GGA;
  m_track.Append(record);
  EXPECT_FALSE(Write(GPSPointsArray{}));
  // An empty list fails before any file exists.
  EXPECT_EQ(LastErrorCode(), EINVAL);
  EXPECT_FALSE(GpxExport(m_track, PathType::GGA)
                   .Write(AllOf(m_track), m_temp.File("missing/track.gpx").c_str()));
  // A folder that is not there gives ENOENT, and the temporary folder stays empty.
  EXPECT_EQ(LastErrorCode(), ENOENT);
  EXPECT_TRUE(FolderEntries(m_temp.Path()).empty());
  EXPECT_TRUE(m_log.lines.empty());
}

} // namespace
