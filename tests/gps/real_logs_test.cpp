// Loads the real receivers' logs and checks facts read off the files by hand.

#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"

#include "loader_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct LogFacts {
  const char* file;
  int records;
  int sentenceLines;
  uint16_t firstFlags;
  double firstLat; // of the first record's GGA, or of its RMC when it has no GGA
  double firstLon;
  int64_t firstTime; // UTC
};

// haicom: the log starts within an epoch: GSV 3/3, RMC 09:52:55.810 and VTG are the first
// record, the GGA of 09:52:57 starts the second. ublox M9N: RMC, VTG, GGA, four GNGSA (one per
// system), GSV of four talkers, GLL, ZDA per epoch, 61 epochs. telit: 224 epochs of six
// sentence types; the first 37 have no time.
const LogFacts kFacts[] = {
    {"haicom-305N.log", 74, 325, GPS_GSV | GPS_RMC | GPS_VTG, -27.210673333, 153.052001667,
     1176025975810},
    {"ublox-neo-m9n-nmea.log", 61, 1403,
     GPS_RMC | GPS_VTG | GPS_GGA | GPS_GSA | GPS_GSV | GPS_GLL | GPS_ZDA, 38.110494, -122.626897,
     1594507065000},
    {"telit-he910.log", 224, 1558, GPS_GGA | GPS_GLL | GPS_GSA | GPS_GSV | GPS_RMC | GPS_VTG, 0, 0, 0},
    {"navisys-gr8013.log", 0, 0, 0, 0, 0, 0},
};

class RealLogsTest : public LoaderTest {
protected:
  bool Load(const std::string& file, int& lines)
  {
    const bool loaded = LoadFile(std::string(TRACKEL_NMEA_LOG_DIR) + "/" + file);
    lines = m_counts.SentenceLines;
    return loaded;
  }
};

TEST_F(RealLogsTest, FactsReadByHand)
{
  for (const LogFacts& facts : kFacts) {
    SCOPED_TRACE(facts.file);
    int lines = -1;
    ASSERT_TRUE(Load(facts.file, lines));
    EXPECT_EQ(lines, facts.sentenceLines);
    ASSERT_EQ(m_track.Count(), facts.records);
    if (facts.records == 0)
      continue;
    const DataGPS& first = *m_track.Record(0);
    EXPECT_EQ(first.Flags, facts.firstFlags);
    const bool hasGga = (first.Flags & GPS_GGA) != 0;
    EXPECT_NEAR(hasGga ? first.GGA.Lat : first.RMC.Lat, facts.firstLat, 1e-8);
    EXPECT_NEAR(hasGga ? first.GGA.Lon : first.RMC.Lon, facts.firstLon, 1e-8);
    if (facts.firstTime != 0) {
      EXPECT_EQ(first.Time, facts.firstTime);
    }
  }
}

TEST_F(RealLogsTest, TelitFirstFixHasItsPositionTimeAndPlaneCoordinates)
{
  int lines = 0;
  ASSERT_TRUE(Load("telit-he910.log", lines));
  int index = 0;
  while (index < m_track.Count() && m_track.Record(index)->GGA.Quality == 0)
    ++index;
  ASSERT_LT(index, m_track.Count());
  const DataGPS& fix = *m_track.Record(index);
  // $GPGGA,105153.71,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*77
  EXPECT_NEAR(fix.GGA.Lat, 50 + 50.4122 / 60, 1e-9);
  EXPECT_NEAR(fix.GGA.Lon, 4 + 20.8266 / 60, 1e-9);
  EXPECT_EQ(fix.GGA.SatsInUse, 4);
  EXPECT_DOUBLE_EQ(fix.GGA.HDOP, 2.25);
  EXPECT_EQ(fix.Time, 1552387913710); // 12-03-2019 10:51:53.71, the date from the epoch's RMC
  // Mercator on WGS 84, truncated toward zero.
  EXPECT_EQ(fix.GGA.Easting, 483918);
  EXPECT_EQ(fix.GGA.Northing, 6559924);
}

// Every log loads; only the binary one is mostly refused, so real receivers' proprietary and
// odd sentences do not pass for a file that is not NMEA.
TEST_F(RealLogsTest, EveryLogLoadsAndOnlyTheBinaryOneIsMostlyRefused)
{
  for (const char* file : {"haicom-305N.log", "hemi.log", "navisys-gr8013.log", "nmea-rtk.log",
                           "quectel-eg25-g.log", "st-teseo-liv3f.log", "telit-he910.log",
                           "ublox-8.log", "ublox-neo-m9n-nmea.log"}) {
    SCOPED_TRACE(file);
    int lines = 0;
    EXPECT_TRUE(Load(file, lines));
    EXPECT_EQ(MostLinesRefused(m_counts), std::string(file) == "navisys-gr8013.log")
        << m_counts.RefusedLines << " of " << m_counts.LinesRead << ", first " << m_counts.FirstRefused;
  }
}

// The epochs of each log as bench/count_epochs.py counts them from the sentences alone: one
// record each, and no record with a time its sentences never gave.
TEST_F(RealLogsTest, OneRecordPerEpoch)
{
  struct Epochs {
    const char* file;
    int epochs;
    int untimed;
  };
  const Epochs logs[] = {
      {"nmea/haicom-305N.log", 74, 0},        {"nmea/hemi.log", 215, 97},
      {"nmea/nmea-rtk.log", 122, 0},          {"nmea/quectel-eg25-g.log", 60, 37},
      {"nmea/st-teseo-liv3f.log", 30, 0},     {"nmea/telit-he910.log", 224, 37},
      {"nmea/ublox-8.log", 73, 0},            {"nmea/ublox-neo-m9n-nmea.log", 61, 0},
      {"crosscheck/bu353-glonass.log", 19, 0}, {"crosscheck/garmin25lp.log", 20, 0},
      {"crosscheck/gp-320fw-2019-04-07-coldboot.log", 16, 0},
      {"crosscheck/magellan-ec10.log", 38, 0}, {"crosscheck/sirfstarv-nmea.log", 59, 0},
      {"crosscheck/skytraq-dgps.log", 96, 0},  {"crosscheck/tn200.log", 19, 0},
  };
  for (const Epochs& log : logs) {
    SCOPED_TRACE(log.file);
    NmeaLoadPolicy policy(m_settings);
    LoadCounts counts;
    ASSERT_TRUE(LoadNMEAFile(policy, m_track,
                             (std::string(TRACKEL_TEST_DATA_DIR) + "/" + log.file).c_str(), &counts));
    EXPECT_EQ(m_track.Count(), log.epochs);
    EXPECT_EQ(counts.Untimed, log.untimed);
  }
}

} // namespace
