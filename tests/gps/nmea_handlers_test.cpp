// The field maps of the sentence handlers, on real receivers' sentences and on edge cases.

#include "nmea_test_util.h"

#include "gps/data_gps.h"
#include "gps/geo_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using nmea_test::LocalTime;
using nmea_test::Sentence;

constexpr double kA = 6378137.0;          // WGS 84 semi-major axis
constexpr double kE = 0.0818191908426215; // WGS 84 first eccentricity

// Ellipsoidal Mercator, written out independently of the engine.
int32_t MercatorEasting(double lon)
{
  return static_cast<int32_t>(kA * lon * M_PI / 180);
}

int32_t MercatorNorthing(double lat)
{
  const double phi = lat * M_PI / 180;
  const double s = std::sin(phi);
  return static_cast<int32_t>(
      kA * std::log(std::tan(M_PI / 4 + phi / 2) * std::pow((1 - kE * s) / (1 + kE * s), kE / 2)));
}

class NmeaHandlersTest : public testing::Test {
protected:
  void SetUp() override
  {
    nmea_test::SetZone("UTC");
    GeoEngineInitialize();
  }

  void Parse(const std::string& line) { ASSERT_TRUE(parser.ProcessLine(line.c_str())) << line; }

  DataGPS parser;
};

TEST_F(NmeaHandlersTest, GGA)
{
  parser.Time = LocalTime(2020, 7, 11, 5, 0, 0);
  Parse("$GNGGA,223745.00,3806.62964,N,12237.61382,W,2,12,0.54,83.1,M,-29.5,M,,0000*44");
  const GGABlock& gga = parser.GGA;
  EXPECT_EQ(parser.Flags, GPS_GGA);
  EXPECT_EQ(gga.Hour, 22);
  EXPECT_EQ(gga.Minute, 37);
  EXPECT_EQ(gga.Second, 45);
  EXPECT_DOUBLE_EQ(gga.Lat, 38 + 6.62964 / 60);
  EXPECT_DOUBLE_EQ(gga.Lon, -(122 + 37.61382 / 60));
  EXPECT_EQ(gga.Quality, 2);
  EXPECT_EQ(gga.SatsInUse, 12);
  EXPECT_DOUBLE_EQ(gga.HDOP, 0.54);
  EXPECT_DOUBLE_EQ(gga.Altitude, 83.1);
  EXPECT_EQ(gga.Northing, MercatorNorthing(gga.Lat));
  EXPECT_EQ(gga.Easting, MercatorEasting(gga.Lon));
  // The time of day replaces that of the record's date.
  EXPECT_EQ(parser.Time, LocalTime(2020, 7, 11, 22, 37, 45));
}

TEST_F(NmeaHandlersTest, GGAWithEmptyFieldsKeepsClearedValuesAndTime)
{
  parser.Time = 1234;
  Parse("$GPGGA,,,,,,0,,,,M,,M,,*66");
  EXPECT_EQ(parser.Flags, GPS_GGA);
  EXPECT_EQ(parser.GGA.Lat, 0);
  EXPECT_EQ(parser.GGA.Northing, 0);
  EXPECT_EQ(parser.GGA.SatsInUse, 0);
  EXPECT_EQ(parser.Time, 1234);
}

TEST_F(NmeaHandlersTest, GLL)
{
  parser.Time = LocalTime(2019, 3, 12, 0, 0, 0);
  Parse("$GPGLL,5050.4122,N,00420.8266,E,105153.71,A,A*65");
  const GLLBlock& gll = parser.GLL;
  EXPECT_EQ(parser.Flags, GPS_GLL);
  EXPECT_DOUBLE_EQ(gll.Lat, 50 + 50.4122 / 60);
  EXPECT_DOUBLE_EQ(gll.Lon, 4 + 20.8266 / 60);
  EXPECT_EQ(gll.Hour, 10);
  EXPECT_EQ(gll.Minute, 51);
  EXPECT_EQ(gll.Second, 53);
  EXPECT_EQ(gll.Status, 'A');
  EXPECT_EQ(gll.Mode, 'A');
  EXPECT_EQ(gll.Northing, MercatorNorthing(gll.Lat));
  EXPECT_EQ(gll.Easting, MercatorEasting(gll.Lon));
  EXPECT_EQ(parser.Time, LocalTime(2019, 3, 12, 10, 51, 53));
}

TEST_F(NmeaHandlersTest, GLLWithoutTimeOrStatus)
{
  parser.Time = 99;
  Parse("$GPGLL,,,,,,V,N*64");
  EXPECT_EQ(parser.Time, 99);
  EXPECT_EQ(parser.GLL.Status, 'V');
  EXPECT_EQ(parser.GLL.Mode, 'N');
  Parse(Sentence("GPGLL,5050.4122,N,00420.8266,E,105153.71"));
  EXPECT_EQ(parser.GLL.Status, 0);
  EXPECT_EQ(parser.GLL.Mode, 0);
}

TEST_F(NmeaHandlersTest, GSA)
{
  Parse("$GNGSA,A,3,29,20,18,16,51,13,44,26,,,,,0.99,0.54,0.83,1*0E");
  const GSABlock& gsa = parser.GSA;
  EXPECT_EQ(parser.Flags, GPS_GSA);
  EXPECT_EQ(gsa.Mode, 'A');
  EXPECT_EQ(gsa.FixMode, 3);
  const uint16_t prns[] = {29, 20, 18, 16, 51, 13, 44, 26};
  for (int i = 0; i < kSatSlots; ++i)
    EXPECT_EQ(gsa.PRN[i], i < 8 ? prns[i] : 0) << "slot " << i;
  EXPECT_DOUBLE_EQ(gsa.PDOP, 0.99);
  EXPECT_DOUBLE_EQ(gsa.HDOP, 0.54);
  EXPECT_DOUBLE_EQ(gsa.VDOP, 0.83);
  EXPECT_EQ(parser.UsedSatCount(), 8);
  EXPECT_TRUE(parser.IsSatUsed(26));
  EXPECT_FALSE(parser.IsSatUsed(27));
  EXPECT_FALSE(parser.IsSatUsed(0));
}

TEST_F(NmeaHandlersTest, GSANumbersAbove64AreStoredMinus64)
{
  Parse(Sentence("GPGSA,A,3,70,65,64,,07,,,,,,,,1.0,1.0,1.0"));
  EXPECT_EQ(parser.GSA.PRN[0], 6);
  EXPECT_EQ(parser.GSA.PRN[1], 1);
  EXPECT_EQ(parser.GSA.PRN[2], 64);
  EXPECT_EQ(parser.GSA.PRN[3], 0); // an empty field leaves its slot empty
  EXPECT_EQ(parser.GSA.PRN[4], 7);
  EXPECT_EQ(parser.UsedSatCount(), 4);
}

TEST_F(NmeaHandlersTest, GSAWithEmptyFieldsHasClearedValues)
{
  Parse(Sentence("GPGSA,A,3,01,02,,,,,,,,,,,1.0,1.0,1.0"));
  Parse(Sentence("GPGSA,,,,,,,,,,,,,,,,,"));
  EXPECT_EQ(parser.GSA.Mode, 'M');
  EXPECT_EQ(parser.GSA.FixMode, 1);
  EXPECT_EQ(parser.UsedSatCount(), 0);
}

TEST_F(NmeaHandlersTest, GSVMessagesFillTheirEntries)
{
  Parse("$GPGSV,3,1,12,2,15,123,,5,45,347,45,6,58,198,,7,45,212,*77");
  Parse(Sentence("GPGSV,3,2,12,10,01,002,03,11,04,005,06,12,07,008,09,13,10,011,12"));
  Parse(Sentence("GPGSV,3,3,12,20,30,040,50,21,31,041,,22,32,042,,23,33,043,"));
  const GSVBlock& gsv = parser.GSV;
  EXPECT_EQ(parser.Flags, GPS_GSV);
  EXPECT_EQ(gsv.SatsInView, 12);
  const uint16_t prns[] = {2, 5, 6, 7, 10, 11, 12, 13, 20, 21, 22, 23};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(gsv.Sats[i].PRN, prns[i]) << "entry " << i;
  EXPECT_EQ(gsv.Sats[12].PRN, 0);
  const SatInfo& second = gsv.Sats[1];
  EXPECT_EQ(second.Elevation, 45);
  EXPECT_EQ(second.Azimuth, 347);
  EXPECT_EQ(second.SNR, 45);
  EXPECT_EQ(gsv.Sats[0].SNR, 0); // empty SNR field
  EXPECT_EQ(gsv.Sats[4].Elevation, 1);
  EXPECT_EQ(gsv.Sats[4].Azimuth, 2);
  EXPECT_EQ(gsv.Sats[4].SNR, 3);
}

TEST_F(NmeaHandlersTest, GSVMessageOneStartsANewCycle)
{
  Parse(Sentence("GPGSV,2,1,08,01,10,100,40,02,10,100,40,03,10,100,40,04,10,100,40"));
  Parse(Sentence("GPGSV,2,2,08,05,10,100,40,06,10,100,40,07,10,100,40,08,10,100,40"));
  Parse(Sentence("GPGSV,1,1,02,09,10,100,40,,,,"));
  EXPECT_EQ(parser.GSV.SatsInView, 2);
  EXPECT_EQ(parser.GSV.Sats[0].PRN, 9);
  EXPECT_EQ(parser.GSV.Sats[1].PRN, 0);
  EXPECT_EQ(parser.GSV.Sats[4].PRN, 0);
  // A later message without message 1 adds to what is there; an empty satellite is skipped.
  Parse(Sentence("GPGSV,2,2,,,,,,15,20,200,30"));
  EXPECT_EQ(parser.GSV.SatsInView, 2);
  EXPECT_EQ(parser.GSV.Sats[4].PRN, 0);
  EXPECT_EQ(parser.GSV.Sats[5].PRN, 15);
  EXPECT_EQ(parser.GSV.Sats[0].PRN, 9);
}

TEST_F(NmeaHandlersTest, UsedFlagsFollowGsaAndGsvInEitherOrder)
{
  const std::string gsa = Sentence("GPGSA,A,3,05,07,,,,,,,,,,,1.0,1.0,1.0");
  const std::string gsv = Sentence("GPGSV,1,1,03,05,10,100,40,06,10,100,40,07,10,100,40");

  DataGPS gsvFirst;
  gsvFirst.ProcessLine(gsv.c_str());
  EXPECT_FALSE(gsvFirst.GSV.Sats[0].Used); // no GSA yet
  gsvFirst.ProcessLine(gsa.c_str());
  EXPECT_TRUE(gsvFirst.GSV.Sats[0].Used);
  EXPECT_FALSE(gsvFirst.GSV.Sats[1].Used);
  EXPECT_TRUE(gsvFirst.GSV.Sats[2].Used);
  EXPECT_FALSE(gsvFirst.GSV.Sats[3].Used); // empty entry

  DataGPS gsaFirst;
  gsaFirst.ProcessLine(gsa.c_str());
  gsaFirst.ProcessLine(gsv.c_str());
  EXPECT_TRUE(gsaFirst.GSV.Sats[0].Used);
  EXPECT_FALSE(gsaFirst.GSV.Sats[1].Used);
  EXPECT_TRUE(gsaFirst.GSV.Sats[2].Used);
}

TEST_F(NmeaHandlersTest, RMC)
{
  Parse("$GPRMC,095305.802,A,2712.6547,S,15303.1350,E,1.93,133.96,080407,,,A*78");
  const RMCBlock& rmc = parser.RMC;
  EXPECT_EQ(parser.Flags, GPS_RMC);
  EXPECT_EQ(rmc.Hour, 9);
  EXPECT_EQ(rmc.Minute, 53);
  EXPECT_EQ(rmc.Second, 5);
  EXPECT_EQ(rmc.Status, 'A');
  EXPECT_DOUBLE_EQ(rmc.Lat, -(27 + 12.6547 / 60));
  EXPECT_DOUBLE_EQ(rmc.Lon, 153 + 3.1350 / 60);
  EXPECT_DOUBLE_EQ(rmc.SpeedKn, 1.93);
  EXPECT_DOUBLE_EQ(rmc.Course, 133.96);
  EXPECT_EQ(rmc.Day, 8);
  EXPECT_EQ(rmc.Month, 4);
  EXPECT_EQ(rmc.Year, 2007);
  EXPECT_EQ(rmc.MagVar, 0);
  EXPECT_EQ(rmc.Northing, MercatorNorthing(rmc.Lat));
  EXPECT_EQ(rmc.Easting, MercatorEasting(rmc.Lon));
  EXPECT_EQ(parser.Time, LocalTime(2007, 4, 8, 9, 53, 5));
}

TEST_F(NmeaHandlersTest, RMCMagneticVariation)
{
  struct Case {
    std::string line;
    double magVar;
  };
  const Case cases[] = {
      {"$GNRMC,132819.60,A,4134.49795459,N,09345.03431408,W,0.148,124.888,180320,11.5985,E,D*3F",
       11.5985},
      {Sentence("GPRMC,000941.00,A,4404.13387,N,12118.85628,W,0.029,,100117,2.5,W,A"), -2.5},
      {Sentence("GPRMC,000941.00,A,4404.13387,N,12118.85628,W,0.029,,100117,,W,A"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Parse(c.line);
    EXPECT_DOUBLE_EQ(parser.RMC.MagVar, c.magVar);
  }
}

TEST_F(NmeaHandlersTest, RMCWithoutDateOrTime)
{
  // No date: the time of day goes onto the record's date.
  parser.Time = LocalTime(2021, 6, 1, 12, 0, 0);
  Parse(Sentence("GPRMC,083000,A,4404.13387,N,12118.85628,W,0.029,,,,,A"));
  EXPECT_EQ(parser.RMC.Year, 0);
  EXPECT_EQ(parser.Time, LocalTime(2021, 6, 1, 8, 30, 0));
  // No time: the date replaces the record's date.
  Parse(Sentence("GPRMC,,A,4404.13387,N,12118.85628,W,0.029,,150322,,,A"));
  EXPECT_EQ(parser.Time, LocalTime(2022, 3, 15, 8, 30, 0));
  // Neither, on a record without time: the current time.
  parser.Time = 0;
  const int64_t before = time(nullptr);
  Parse(Sentence("GPRMC,,V,,,,,,,,,,N"));
  EXPECT_GE(parser.Time, before);
  EXPECT_LE(parser.Time, time(nullptr));
  EXPECT_EQ(parser.RMC.Status, 'V');
  EXPECT_EQ(parser.RMC.Northing, 0);
}

TEST_F(NmeaHandlersTest, RMB)
{
  Parse("$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20");
  const RMBBlock& rmb = parser.RMB;
  EXPECT_EQ(parser.Flags, GPS_RMB);
  EXPECT_EQ(rmb.Status, 'A');
  EXPECT_DOUBLE_EQ(rmb.CrossTrackError, 0.66);
  EXPECT_EQ(rmb.SteerDir, 'L');
  EXPECT_STREQ(rmb.OriginID.data(), "003");
  EXPECT_STREQ(rmb.DestID.data(), "004");
  EXPECT_DOUBLE_EQ(rmb.DestLat, 49 + 17.24 / 60);
  EXPECT_DOUBLE_EQ(rmb.DestLon, -(123 + 9.57 / 60));
  EXPECT_DOUBLE_EQ(rmb.Range, 1.3);
  EXPECT_DOUBLE_EQ(rmb.Bearing, 52.5);
  EXPECT_DOUBLE_EQ(rmb.ClosingVelocity, 0.5);
  EXPECT_EQ(rmb.ArrivalStatus, 'V');
  EXPECT_EQ(parser.Time, 0);
}

TEST_F(NmeaHandlersTest, RMBKeepsAt31CharactersOfAnIdentifierAndClearsToMarkers)
{
  const std::string longId(40, 'W');
  Parse(Sentence("GPRMB,A,0.66,R," + longId + ",B,,,,,,,,A"));
  EXPECT_EQ(std::string(parser.RMB.OriginID.data()), std::string(31, 'W'));
  EXPECT_STREQ(parser.RMB.DestID.data(), "B");
  Parse(Sentence("GPRMB,,,,,,,,,,,,,"));
  EXPECT_EQ(parser.RMB.Status, 'V');
  EXPECT_EQ(parser.RMB.SteerDir, '?');
  EXPECT_EQ(parser.RMB.ArrivalStatus, 'V');
  EXPECT_STREQ(parser.RMB.OriginID.data(), "");
}

TEST_F(NmeaHandlersTest, VTG)
{
  Parse("$GPVTG,303.60,T,,M,0.14,N,0.26,K,A*3A");
  EXPECT_EQ(parser.Flags, GPS_VTG);
  EXPECT_DOUBLE_EQ(parser.VTG.TrueCourse, 303.6);
  EXPECT_EQ(parser.VTG.MagCourse, 0);
  EXPECT_DOUBLE_EQ(parser.VTG.SpeedKn, 0.14);
  EXPECT_DOUBLE_EQ(parser.VTG.SpeedKmh, 0.26);
}

TEST_F(NmeaHandlersTest, ZDA)
{
  Parse("$GPZDA,193913.00,07,09,2018,00,00*63");
  const ZDABlock& zda = parser.ZDA;
  EXPECT_EQ(parser.Flags, GPS_ZDA);
  EXPECT_EQ(zda.Hour, 19);
  EXPECT_EQ(zda.Minute, 39);
  EXPECT_EQ(zda.Second, 13);
  EXPECT_EQ(zda.Day, 7);
  EXPECT_EQ(zda.Month, 9);
  EXPECT_EQ(zda.Year, 2018);
  EXPECT_EQ(parser.Time, LocalTime(2018, 9, 7, 19, 39, 13));
  Parse(Sentence("GPZDA,010203,28,02,2024,-05,30"));
  EXPECT_EQ(parser.ZDA.ZoneHours, -5);
  EXPECT_EQ(parser.ZDA.ZoneMinutes, 30);
  EXPECT_EQ(parser.Time, LocalTime(2024, 2, 28, 1, 2, 3));
}

TEST_F(NmeaHandlersTest, FieldConversionEdges)
{
  struct Case {
    std::string line;
    double lat;
    double lon;
    int hour, minute, second;
  };
  const Case cases[] = {
      // Three degree digits 007 and minutes 30.5.
      {Sentence("GPGGA,003015,4807.038,N,00730.5,E,1,08,0.9,545.4,M,,M,,"), 48 + 7.038 / 60,
       7 + 30.5 / 60, 0, 30, 15},
      // Short time fields: a missing group is 0.
      {Sentence("GPGGA,1234,4807,S,01131,W,1,08,0.9,545.4,M,,M,,"), -(48 + 7.0 / 60),
       -(11 + 31.0 / 60), 12, 34, 0},
      {Sentence("GPGGA,7,48,N,011,E,1,08,0.9,545.4,M,,M,,"), 48, 11, 7, 0, 0},
      // Only 'S' and 'W' negate.
      {Sentence("GPGGA,235959.99,4807.038,s,01131.000,w,1,08,0.9,545.4,M,,M,,"), 48 + 7.038 / 60,
       11 + 31.0 / 60, 23, 59, 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Parse(c.line);
    EXPECT_DOUBLE_EQ(parser.GGA.Lat, c.lat);
    EXPECT_DOUBLE_EQ(parser.GGA.Lon, c.lon);
    EXPECT_EQ(parser.GGA.Hour, c.hour);
    EXPECT_EQ(parser.GGA.Minute, c.minute);
    EXPECT_EQ(parser.GGA.Second, c.second);
  }
}

TEST_F(NmeaHandlersTest, PlanePositionOnlyForNonZeroConvertiblePositions)
{
  struct Case {
    std::string line;
    bool hasPlane;
  };
  const Case cases[] = {
      {Sentence("GPGGA,120000,0000.000,N,01131.000,E,1,08,0.9,545.4,M,,M,,"), false},
      {Sentence("GPGGA,120000,4807.038,N,00000.000,E,1,08,0.9,545.4,M,,M,,"), false},
      {Sentence("GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,"), true},
      // Beyond the Mercator limit and beyond a pole: the conversion fails.
      {Sentence("GPGGA,120000,8959.000,N,01131.000,E,1,08,0.9,545.4,M,,M,,"), false},
      {Sentence("GPGGA,120000,9500.000,N,01131.000,E,1,08,0.9,545.4,M,,M,,"), false},
      {Sentence("GPGLL,9500.000,N,01131.000,E,120000,A,A"), false},
      {Sentence("GPGLL,4807.038,N,01131.000,E,120000,A,A"), true},
      {Sentence("GPRMC,120000,A,4807.038,S,99931.000,W,0.029,,100117,,,A"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DataGPS fresh;
    ASSERT_TRUE(fresh.ProcessLine(c.line.c_str()));
    const int32_t northing = fresh.GGA.Northing | fresh.GLL.Northing | fresh.RMC.Northing;
    const int32_t easting = fresh.GGA.Easting | fresh.GLL.Easting | fresh.RMC.Easting;
    EXPECT_EQ(northing != 0 && easting != 0, c.hasPlane);
    if (!c.hasPlane) {
      EXPECT_EQ(northing | easting, 0);
    }
  }
}

TEST_F(NmeaHandlersTest, BlocksAndFlagsPersistAcrossSentences)
{
  Parse("$GNGGA,223745.00,3806.62964,N,12237.61382,W,2,12,0.54,83.1,M,-29.5,M,,0000*44");
  Parse("$GPVTG,303.60,T,,M,0.14,N,0.26,K,A*3A");
  EXPECT_EQ(parser.Flags, GPS_GGA | GPS_VTG);
  EXPECT_EQ(parser.GGA.SatsInUse, 12);
  // A new GGA clears its block before filling it.
  Parse(Sentence("GPGGA,223746.00,,,,,0,,,,M,,M,,"));
  EXPECT_EQ(parser.GGA.SatsInUse, 0);
  EXPECT_EQ(parser.GGA.Lat, 0);
  EXPECT_DOUBLE_EQ(parser.VTG.TrueCourse, 303.6);
}

} // namespace
