// The field maps of the sentence handlers, on real receivers' sentences and on edge cases.

#include "nmea_test_util.h"

#include "gps/data_gps.h"
#include "gps/geo_engine.h"
#include "gps/satellite_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using nmea_test::Sentence;

constexpr double kA = 6378137.0;          // WGS 84 semi-major axis
constexpr double kE = 0.0818191908426215; // WGS 84 first eccentricity

// Ellipsoidal Mercator, written out independently of the engine.
int32_t MercatorEasting(double lon)
{
  // Easting is the semi-major axis times the longitude in radians, truncated toward zero by the
  // cast; 1 degree gives 6378137·π/180 ≈ 111319.49, so 111319.
  return static_cast<int32_t>(kA * lon * M_PI / 180);
}

int32_t MercatorNorthing(double lat)
{
  // Northing is a·ln(tan(π/4 + φ/2)·((1 − e·sinφ)/(1 + e·sinφ))^(e/2)), truncated toward zero. The
  // handlers' integers are compared with EXPECT_EQ, so the engine must truncate the same way.
  const double phi = lat * M_PI / 180;
  const double s = std::sin(phi);
  return static_cast<int32_t>(
      kA * std::log(std::tan(M_PI / 4 + phi / 2) * std::pow((1 - kE * s) / (1 + kE * s), kE / 2)));
}

// Each test gets a new fixture and so a new parser, whose blocks, flags and stamp start cleared.
class NmeaHandlersTest : public testing::Test {
protected:
  void SetUp() override
  {
    // UTC and an initialised engine before any sentence, so results do not depend on the machine's
    // zone and plane positions can be computed.
    nmea_test::SetZone("UTC");
    GeoEngineInitialize();
  }

  // An ASSERT inside a helper returns only from the helper, so a failed line is reported and the
  // test goes on.
  void Parse(const std::string& line) { ASSERT_TRUE(parser.ProcessLine(line.c_str())) << line; }

  // The epoch's time of day as hh, mm, ss, ms; -1 when its sentences gave none.
  int64_t ClockMs() const { return parser.Stamp().Clock ? parser.Stamp().Clock->Ms : -1; }
  // Milliseconds since midnight; Ms(10, 51, 53, 710) is ((10·60 + 51)·60 + 53)·1000 + 710 =
  // 39113710.
  static int64_t Ms(int hour, int minute, int second, int ms = 0)
  {
    return ((hour * 60 + minute) * 60 + second) * 1000 + ms;
  }
  // False when the stamp holds no date at all, not only when it holds another one.
  bool HasDate(int year, int month, int day) const
  {
    const auto& date = parser.Stamp().Date;
    return date && date->Year == year && date->Month == month && date->Day == day;
  }

  // Shared across the Parse calls of one test, so later sentences see the blocks, flags and stamp
  // left by earlier ones.
  GPS_NMEAParser parser;
};

TEST_F(NmeaHandlersTest, GGA)
{
  Parse("$GNGGA,223745.00,3806.62964,N,12237.61382,W,2,12,0.54,83.1,M,-29.5,M,,0000*44");
  const GGABlock& gga = parser.GGA;
  // After one sentence the flags hold only that sentence's bit.
  EXPECT_EQ(parser.Flags, GPS_GGA);
  EXPECT_EQ(gga.Hour, 22);
  EXPECT_EQ(gga.Minute, 37);
  EXPECT_EQ(gga.Second, 45);
  // Degrees and minutes over 60, with W making the longitude negative.
  EXPECT_DOUBLE_EQ(gga.Lat, 38 + 6.62964 / 60);
  EXPECT_DOUBLE_EQ(gga.Lon, -(122 + 37.61382 / 60));
  EXPECT_EQ(gga.Quality, 2);
  EXPECT_EQ(gga.SatsInUse, 12);
  EXPECT_DOUBLE_EQ(gga.HDOP, 0.54);
  EXPECT_DOUBLE_EQ(gga.Altitude, 83.1);
  EXPECT_DOUBLE_EQ(gga.GeoidSeparation, -29.5);
  EXPECT_EQ(gga.Northing, MercatorNorthing(gga.Lat));
  EXPECT_EQ(gga.Easting, MercatorEasting(gga.Lon));
  EXPECT_EQ(ClockMs(), Ms(22, 37, 45));
  // A fraction of ".00" still counts as a fraction even though it adds no milliseconds.
  EXPECT_TRUE(parser.Stamp().Clock->HasFraction);
  // GGA carries no date, so the stamp gets none.
  EXPECT_FALSE(parser.Stamp().Date);
}

TEST_F(NmeaHandlersTest, GGAWithEmptyFieldsKeepsClearedValuesAndTime)
{
  Parse("$GPGGA,,,,,,0,,,,M,,M,,*66");
  EXPECT_EQ(parser.Flags, GPS_GGA);
  EXPECT_EQ(parser.GGA.Lat, 0);
  EXPECT_EQ(parser.GGA.Northing, 0);
  EXPECT_EQ(parser.GGA.SatsInUse, 0);
  // An empty time field gives the epoch no clock instead of midnight.
  EXPECT_EQ(ClockMs(), -1);
}

TEST_F(NmeaHandlersTest, GLL)
{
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
  // The ".71" of the time field is scaled to 710 milliseconds.
  EXPECT_EQ(ClockMs(), Ms(10, 51, 53, 710));
}

TEST_F(NmeaHandlersTest, GLLWithoutTimeOrStatus)
{
  Parse("$GPGLL,,,,,,V,N*64");
  EXPECT_EQ(ClockMs(), -1);
  EXPECT_EQ(parser.GLL.Status, 'V');
  EXPECT_EQ(parser.GLL.Mode, 'N');
  Parse(Sentence("GPGLL,5050.4122,N,00420.8266,E,105153.71"));
  // When the sentence ends before the status and mode fields, both are 0 rather than 'V' and 'N'.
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
  // Slots past the eight listed numbers stay 0.
  for (int i = 0; i < kSatSlots; ++i)
    EXPECT_EQ(SlotPRN(gsa.PRN[i]), i < 8 ? prns[i] : 0) << "slot " << i;
  EXPECT_EQ(SlotSystem(gsa.PRN[0]), gnssGPS);
  EXPECT_EQ(SlotSystem(gsa.PRN[4]), gnssSBAS); // a GPS sentence lists SBAS 51 too
  EXPECT_DOUBLE_EQ(gsa.PDOP, 0.99);
  EXPECT_DOUBLE_EQ(gsa.HDOP, 0.54);
  EXPECT_DOUBLE_EQ(gsa.VDOP, 0.83);
  // Counts the filled slots, here 8.
  EXPECT_EQ(parser.UsedSatCount(), 8);
}

TEST_F(NmeaHandlersTest, GSAKeepsTheLogsNumbersInTheirOrder)
{
  Parse(Sentence("GPGSA,A,3,70,65,64,,07,,,,,,,,1.0,1.0,1.0"));
  // The number alone picks the system: 70 and 65 are GLONASS, 64 is SBAS and 7 is GPS, all from
  // one GPGSA.
  const uint16_t expected[] = {UsedSlot(70, gnssGLONASS), UsedSlot(65, gnssGLONASS),
                               UsedSlot(64, gnssSBAS), UsedSlot(7, gnssGPS), 0};
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(parser.GSA.PRN[i], expected[i]) << "slot " << i; // empty fields take no slot
  EXPECT_EQ(parser.UsedSatCount(), 4);
}

TEST_F(NmeaHandlersTest, GSAWithEmptyFieldsHasClearedValues)
{
  Parse(Sentence("GPGSA,A,3,01,02,,,,,,,,,,,1.0,1.0,1.0"));
  // Ending the epoch first makes the all-empty GSA start a new set of slots instead of adding to
  // 01 and 02.
  parser.FinishEpoch();
  Parse(Sentence("GPGSA,,,,,,,,,,,,,,,,,"));
  // The cleared values of an empty GSA are mode 'M' and fix mode 1.
  EXPECT_EQ(parser.GSA.Mode, 'M');
  EXPECT_EQ(parser.GSA.FixMode, 1);
  EXPECT_EQ(parser.UsedSatCount(), 0);
}

TEST_F(NmeaHandlersTest, GSVMessagesOfOneCycleListTheirSatellites)
{
  // Three messages of one cycle; each satellite takes four fields: number, elevation, azimuth and
  // SNR.
  Parse("$GPGSV,3,1,12,2,15,123,,5,45,347,45,6,58,198,,7,45,212,*77");
  Parse(Sentence("GPGSV,3,2,12,10,01,002,03,11,04,005,06,12,07,008,09,13,10,011,12"));
  Parse(Sentence("GPGSV,3,3,12,20,30,040,50,21,31,041,,22,,,,23,33,043,"));
  // The satellite list is read only after the epoch is finished.
  parser.FinishEpoch();
  EXPECT_EQ(parser.Flags, GPS_GSV);
  EXPECT_EQ(parser.GSV.SatsInView, 12);
  const auto sats = parser.Satellites();
  const uint16_t prns[] = {2, 5, 6, 7, 10, 11, 12, 13, 20, 21, 22, 23};
  ASSERT_EQ(sats.size(), std::size(prns));
  for (size_t i = 0; i < sats.size(); ++i) {
    EXPECT_EQ(sats[i].PRN, prns[i]) << "entry " << i;
    EXPECT_EQ(sats[i].System, gnssGPS);
  }
  EXPECT_EQ(sats[1].Elevation, 45);
  EXPECT_EQ(sats[1].Azimuth, 347);
  EXPECT_EQ(sats[1].SNR, 45);
  EXPECT_EQ(sats[0].SNR, 0); // empty SNR field
  EXPECT_EQ(sats[4].Elevation, 1);
  EXPECT_EQ(sats[4].Azimuth, 2);
  EXPECT_EQ(sats[4].SNR, 3);
  EXPECT_TRUE(sats[1].HasDirection);
  // Satellite 22 has empty elevation and azimuth fields, so it has no direction even though it is
  // listed.
  EXPECT_FALSE(sats[10].HasDirection); // listed without elevation and azimuth
}

TEST_F(NmeaHandlersTest, GSVCyclesOfEveryTalkerAndSignalMergeIntoOneList)
{
  // NMEA 4.11: the last field is the signal id; GPS 5 is seen on L1 (1) and L5 (7).
  Parse(Sentence("GNRMC,120000.00,A,4807.038,N,01131.000,E,0.0,,010124,,,A,V"));
  // The talker picks the system, so the number 05 under GP, GA and GB gives three satellites.
  Parse(Sentence("GPGSV,1,1,02,05,40,100,30,07,50,200,41,1"));
  Parse(Sentence("GPGSV,1,1,01,05,40,100,44,7"));
  Parse(Sentence("GLGSV,1,1,01,70,20,300,35,1"));
  Parse(Sentence("GAGSV,1,1,01,05,60,010,38,7"));
  Parse(Sentence("GBGSV,1,1,01,05,10,090,,1"));
  parser.FinishEpoch();
  const auto sats = parser.Satellites();
  ASSERT_EQ(sats.size(), 5u);
  // The messages claim 2+1+1+1+1 = 6 in view, but the merged list has 5, because GPS 5 seen on two
  // signals is one entry.
  EXPECT_EQ(parser.GSV.SatsInView, 5);
  EXPECT_EQ(sats[0].System, gnssGPS);
  // Its SNR is the larger of the two signals' values, 30 and 44, while each signal keeps its own.
  EXPECT_EQ(sats[0].SNR, 44); // the stronger signal
  ASSERT_EQ(sats[0].SignalCount, 2);
  EXPECT_EQ(sats[0].SignalId[0], 1);
  EXPECT_EQ(sats[0].SignalSNR[0], 30);
  EXPECT_EQ(sats[0].SignalId[1], 7);
  EXPECT_EQ(sats[0].SignalSNR[1], 44);
  // Entries keep the order in which their satellites were first seen: GPS 5, GPS 7, GLONASS 70,
  // Galileo 5, BeiDou 5.
  EXPECT_EQ(sats[2].System, gnssGLONASS);
  EXPECT_EQ(sats[2].PRN, 70);
  EXPECT_EQ(sats[3].System, gnssGalileo);
  EXPECT_EQ(sats[3].PRN, 5);
  EXPECT_EQ(sats[4].System, gnssBeiDou);
}

TEST_F(NmeaHandlersTest, GSAOfEachSystemMarksItsOwnSatellitesUsed)
{
  // One GSA per system (NMEA 4.10 system ids): the first clears, the others add.
  const std::string lines[] = {
      Sentence("GNRMC,120000.00,A,4807.038,N,01131.000,E,0.0,,010124,,,A,V"),
      Sentence("GNGSA,A,3,05,07,,,,,,,,,,,1.5,0.9,1.2,1"),
      Sentence("GNGSA,A,3,05,,,,,,,,,,,,1.5,0.9,1.2,3"),
      Sentence("GNGSA,A,3,70,,,,,,,,,,,,1.5,0.9,1.2,2"),
      Sentence("GPGSV,1,1,03,05,40,100,30,07,50,200,41,09,10,010,20"),
      Sentence("GAGSV,1,1,02,05,60,010,38,06,20,020,22"),
      Sentence("GLGSV,1,1,01,70,20,300,35"),
  };
  // The three GSA sentences come before the GSV ones, so the used flags must still reach
  // satellites listed later.
  for (const std::string& line : lines)
    Parse(line);
  parser.FinishEpoch();
  EXPECT_EQ(parser.GSA.FixMode, 3);
  // Fix mode and DOPs take the values of the GSA sentences, which agree here.
  EXPECT_DOUBLE_EQ(parser.GSA.PDOP, 1.5);
  EXPECT_EQ(parser.UsedSatCount(), 4);
  // The slots follow one another across the GSA sentences, each with its system.
  const uint16_t slots[] = {UsedSlot(5, gnssGPS), UsedSlot(7, gnssGPS), UsedSlot(5, gnssGalileo),
                            UsedSlot(70, gnssGLONASS), 0};
  for (size_t i = 0; i < std::size(slots); ++i)
    EXPECT_EQ(parser.GSA.PRN[i], slots[i]) << "slot " << i;
  // System·1000 + PRN puts system and number into one int, so a single vector compare checks every
  // entry's identity, order and used flag; the expected keys hold only if GPS, GLONASS and Galileo
  // are 1, 2 and 3.
  std::vector<std::pair<int, bool>> used;
  for (const SatInfo& sat : parser.Satellites())
    used.emplace_back(sat.System * 1000 + sat.PRN, sat.Used != 0);
  const std::vector<std::pair<int, bool>> expected = {
      {1005, true}, {1007, true}, {1009, false}, {3005, true}, {3006, false}, {2070, true}};
  EXPECT_EQ(used, expected);
}

TEST_F(NmeaHandlersTest, UsedFlagsFollowGsaAndGsvInEitherOrder)
{
  const std::string gsa = Sentence("GPGSA,A,3,05,07,,,,,,,,,,,1.0,1.0,1.0");
  const std::string gsv = Sentence("GPGSV,1,1,03,05,10,100,40,06,10,100,40,07,10,100,40");
  // Both orders must give the same flags; a new parser for each order keeps the first run from
  // feeding the second.
  for (const auto& order : {std::pair{gsa, gsv}, std::pair{gsv, gsa}}) {
    GPS_NMEAParser epoch;
    epoch.ProcessLine(order.first.c_str());
    epoch.ProcessLine(order.second.c_str());
    epoch.FinishEpoch();
    const auto sats = epoch.Satellites();
    ASSERT_EQ(sats.size(), 3u);
    EXPECT_TRUE(sats[0].Used);
    // Satellite 6 is in view but not in the GSA, so it is the one unused.
    EXPECT_FALSE(sats[1].Used);
    EXPECT_TRUE(sats[2].Used);
  }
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
  // S makes the latitude negative.
  EXPECT_DOUBLE_EQ(rmc.Lat, -(27 + 12.6547 / 60));
  EXPECT_DOUBLE_EQ(rmc.Lon, 153 + 3.1350 / 60);
  EXPECT_DOUBLE_EQ(rmc.SpeedKn, 1.93);
  EXPECT_DOUBLE_EQ(rmc.Course, 133.96);
  EXPECT_EQ(rmc.Day, 8);
  EXPECT_EQ(rmc.Month, 4);
  // The six-digit date 080407 is day 8, month 4 and two-digit year 07, read as 2007.
  EXPECT_EQ(rmc.Year, 2007);
  // An empty magnetic variation field is 0.
  EXPECT_EQ(rmc.MagVar, 0);
  EXPECT_EQ(rmc.Northing, MercatorNorthing(rmc.Lat));
  EXPECT_EQ(rmc.Easting, MercatorEasting(rmc.Lon));
  EXPECT_EQ(ClockMs(), Ms(9, 53, 5, 802));
  EXPECT_TRUE(HasDate(2007, 4, 8));
}

TEST_F(NmeaHandlersTest, RMCMagneticVariation)
{
  struct Case {
    std::string line;
    double magVar;
  };
  // E keeps the variation positive and W makes it negative; an empty value with a W letter is
  // still 0.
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
  Parse(Sentence("GPRMC,083000,A,4404.13387,N,12118.85628,W,0.029,,,,,A"));
  EXPECT_EQ(parser.RMC.Year, 0);
  EXPECT_EQ(ClockMs(), Ms(8, 30, 0));
  // "083000" has no dot, so the clock has no fraction.
  EXPECT_FALSE(parser.Stamp().Clock->HasFraction);
  EXPECT_FALSE(parser.Stamp().Date);
  // A second RMC without a time is the next fix: its date alone, and no time invented.
  Parse(Sentence("GPRMC,,A,4404.13387,N,12118.85628,W,0.029,,150322,,,A"));
  EXPECT_EQ(ClockMs(), -1);
  EXPECT_TRUE(HasDate(2022, 3, 15));
  // Neither: no time is invented.
  GPS_NMEAParser fresh;
  // Status 'V' and no position: the block has no plane position and the stamp neither clock nor
  // date.
  ASSERT_TRUE(fresh.ProcessLine(Sentence("GPRMC,,V,,,,,,,,,,N").c_str()));
  EXPECT_FALSE(fresh.Stamp().Clock);
  EXPECT_FALSE(fresh.Stamp().Date);
  EXPECT_EQ(fresh.RMC.Status, 'V');
  EXPECT_EQ(fresh.RMC.Northing, 0);
}

TEST_F(NmeaHandlersTest, RMB)
{
  Parse("$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20");
  const RMBBlock& rmb = parser.RMB;
  EXPECT_EQ(parser.Flags, GPS_RMB);
  EXPECT_EQ(rmb.Status, 'A');
  EXPECT_DOUBLE_EQ(rmb.CrossTrackError, 0.66);
  EXPECT_EQ(rmb.SteerDir, 'L');
  // The identifiers are kept as text, so "003" keeps its leading zeros.
  EXPECT_STREQ(rmb.OriginID.data(), "003");
  EXPECT_STREQ(rmb.DestID.data(), "004");
  EXPECT_DOUBLE_EQ(rmb.DestLat, 49 + 17.24 / 60);
  EXPECT_DOUBLE_EQ(rmb.DestLon, -(123 + 9.57 / 60));
  EXPECT_DOUBLE_EQ(rmb.Range, 1.3);
  EXPECT_DOUBLE_EQ(rmb.Bearing, 52.5);
  EXPECT_DOUBLE_EQ(rmb.ClosingVelocity, 0.5);
  EXPECT_EQ(rmb.ArrivalStatus, 'V');
  // RMB carries no time, so the epoch gets no clock.
  EXPECT_EQ(ClockMs(), -1);
}

TEST_F(NmeaHandlersTest, RMBKeepsAt31CharactersOfAnIdentifierAndClearsToMarkers)
{
  const std::string longId(40, 'W');
  Parse(Sentence("GPRMB,A,0.66,R," + longId + ",B,,,,,,,,A"));
  // A 40-character identifier keeps its first 31 characters.
  EXPECT_EQ(std::string(parser.RMB.OriginID.data()), std::string(31, 'W'));
  EXPECT_STREQ(parser.RMB.DestID.data(), "B");
  // An all-empty RMB shows the cleared markers: status and arrival 'V', steering '?' and an empty
  // origin.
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
  // The empty magnetic course field is 0.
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
  EXPECT_EQ(ClockMs(), Ms(19, 39, 13));
  EXPECT_TRUE(HasDate(2018, 9, 7));
  Parse(Sentence("GPZDA,010203,28,02,2024,-05,30"));
  // The zone fields are kept as given, signs included.
  EXPECT_EQ(parser.ZDA.ZoneHours, -5);
  EXPECT_EQ(parser.ZDA.ZoneMinutes, 30);
  // The clock is the sentence's time as given, not shifted by the zone fields, and the second ZDA
  // replaces the date.
  EXPECT_EQ(ClockMs(), Ms(1, 2, 3));
  EXPECT_TRUE(HasDate(2024, 2, 28));
}

TEST_F(NmeaHandlersTest, FieldConversionEdges)
{
  struct Case {
    std::string line;
    double lat;
    double lon;
    int hour, minute, second;
  };
  // Latitudes have two degree digits and longitudes three: "00730.5" is 7°30.5', "4807" has no
  // fractional minutes, "48" is degrees alone, and blanks around a field or its hemisphere letter
  // are skipped.
  const Case cases[] = {
      // Three degree digits 007 and minutes 30.5.
      {Sentence("GPGGA,003015,4807.038,N,00730.5,E,1,08,0.9,545.4,M,,M,,"), 48 + 7.038 / 60,
       7 + 30.5 / 60, 0, 30, 15},
      // Short angle fields: missing minutes are 0.
      {Sentence("GPGGA,123400,4807,S,01131,W,1,08,0.9,545.4,M,,M,,"), -(48 + 7.0 / 60),
       -(11 + 31.0 / 60), 12, 34, 0},
      {Sentence("GPGGA,070000,48,N,011,E,1,08,0.9,545.4,M,,M,,"), 48, 11, 7, 0, 0},
      // Blanks around the fields.
      {Sentence("GPGGA,235959.99, 4807.038 , S ,01131.000 ,W,1,08,0.9,545.4,M,,M,,"),
       -(48 + 7.038 / 60), -(11 + 31.0 / 60), 23, 59, 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Parse(c.line);
    EXPECT_DOUBLE_EQ(parser.GGA.Lat, c.lat);
    EXPECT_DOUBLE_EQ(parser.GGA.Lon, c.lon);
    EXPECT_EQ(parser.GGA.Hour, c.hour);
    EXPECT_EQ(parser.GGA.Minute, c.minute);
    // "235959.99" keeps second 59; the fraction is never rounded into the seconds.
    EXPECT_EQ(parser.GGA.Second, c.second);
  }
}

// Real logs carry blanks around number fields and a dot without digits after the seconds.
TEST_F(NmeaHandlersTest, TimeAndNumberFieldsWithBlanksOrATrailingDot)
{
  struct Case {
    std::string time;
    int64_t ms; // -1: a parse error of the time field
    bool hasFraction;
  };
  // Blanks before or after the time and a trailing dot are accepted; a blank or letter inside it,
  // after the dot, or colons make field 1 an error.
  const Case cases[] = {
      {" 222519", Ms(22, 25, 19), false},  {"222517 ", Ms(22, 25, 17), false},
      {"222509.", Ms(22, 25, 9), false},   {" 222509.25  ", Ms(22, 25, 9, 250), true},
      {"2225 19", -1, false},              {"222519x", -1, false},
      {"222519. 5", -1, false},            {"22:25:19", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.time + "]");
    GPS_NMEAParser fresh;
    const std::string line =
        Sentence("GPGGA," + c.time + ",4807.038,N,01131.000,E, 2, 07 ,0.9 ,545.4,M,,M,,");
    // Clearing the error first makes the checked text belong to this line and not to an earlier
    // one.
    SetLastErrorCode(0);
    EXPECT_EQ(fresh.ProcessLine(line.c_str()), c.ms >= 0);
    if (c.ms < 0) {
      EXPECT_STREQ(ErrorText(kErrCurrent), "Invalid command data: field 1");
      continue;
    }
    ASSERT_TRUE(fresh.Stamp().Clock);
    EXPECT_EQ(fresh.Stamp().Clock->Ms, c.ms);
    EXPECT_EQ(fresh.Stamp().Clock->HasFraction, c.hasFraction);
    // The blanks around " 2" and " 07 " in the integer fields are also skipped.
    EXPECT_EQ(fresh.GGA.Quality, 2);
    EXPECT_EQ(fresh.GGA.SatsInUse, 7);
    EXPECT_DOUBLE_EQ(fresh.GGA.HDOP, 0.9);
  }
  // Blanks around the time and the date of an RMC are skipped too.
  Parse(Sentence("GPRMC, 083000 ,A,4807.038,N,01131.000,E,0.0,0.0, 280224 ,,,A"));
  EXPECT_TRUE(HasDate(2024, 2, 28));
  EXPECT_EQ(ClockMs(), Ms(8, 30, 0));
}

TEST_F(NmeaHandlersTest, PlanePositionOnlyForNonZeroConvertiblePositions)
{
  struct Case {
    std::string line;
    bool hasPlane;
  };
  // No plane position when either coordinate is 0 or the conversion fails: 89°59' is beyond the
  // Mercator limit, 95° beyond the pole, and 999°31' of longitude beyond any range.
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
    GPS_NMEAParser fresh;
    fresh.ProcessLine(c.line.c_str()); // a latitude beyond a pole is an error of its own
    // On a new parser only the block of the sentence's own type is filled, so the OR of all three
    // gives that block's value.
    const int32_t northing = fresh.GGA.Northing | fresh.GLL.Northing | fresh.RMC.Northing;
    const int32_t easting = fresh.GGA.Easting | fresh.GLL.Easting | fresh.RMC.Easting;
    EXPECT_EQ(northing != 0 && easting != 0, c.hasPlane);
    if (!c.hasPlane) {
      EXPECT_EQ(northing | easting, 0);
    }
  }
}

// A position is whole or absent: a bad coordinate or hemisphere is an error of its field and
// leaves the sentence no latitude, longitude or plane position. Empty coordinates are no
// position and no error.
TEST_F(NmeaHandlersTest, ABadCoordinateOrHemisphereLeavesNoPosition)
{
  struct Case {
    std::string line;
    const char* error;
  };
  // Fields are counted from 1 after the sentence name, so in GGA the latitude is 2 and its letter
  // 3, in RMC 3 and 4, in GLL 1 and 2; minutes of 60, signs, exponents, lower-case letters and
  // values past 90 or 180 degrees are all rejected.
  const Case cases[] = {
      {Sentence("GPGGA,120000,9000.0001,N,01131.000,E,1,08,0.9,545.4,M,,M,,"), "field 2"},
      {Sentence("GPGGA,120000,4860.000,N,01131.000,E,1,08,0.9,545.4,M,,M,,"), "field 2"},
      {Sentence("GPGGA,120000,-4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,"), "field 2"},
      {Sentence("GPGGA,120000,+4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,"), "field 2"},
      {Sentence("GPGGA,120000,4807.0e3,N,01131.000,E,1,08,0.9,545.4,M,,M,,"), "field 2"},
      {Sentence("GPGGA,120000,36000.0000,N,01131.000,E,1,08,0.9,545.4,M,,M,,"), "field 2"},
      {Sentence("GPGGA,120000,4807.038,X,01131.000,E,1,08,0.9,545.4,M,,M,,"), "field 3"},
      {Sentence("GPGGA,120000,4807.038,,01131.000,E,1,08,0.9,545.4,M,,M,,"), "field 3"},
      {Sentence("GPGGA,120000,4807.038,NS,01131.000,E,1,08,0.9,545.4,M,,M,,"), "field 3"},
      {Sentence("GPGGA,120000,4807.038,N,-01131.000,E,1,08,0.9,545.4,M,,M,,"), "field 4"},
      {Sentence("GPGGA,120000,4807.038,N,18000.001,E,1,08,0.9,545.4,M,,M,,"), "field 4"},
      {Sentence("GPGGA,120000,4807.038,N,01131.000,Q,1,08,0.9,545.4,M,,M,,"), "field 5"},
      // One coordinate without the other: the empty one is the error.
      {Sentence("GPGGA,120000,4807.038,N,,,1,08,0.9,545.4,M,,M,,"), "field 4"},
      {Sentence("GPGGA,120000,,,01131.000,E,1,08,0.9,545.4,M,,M,,"), "field 2"},
      {Sentence("GPRMC,120000,A,4807.038,n,01131.000,E,0.0,,010124,,,A"), "field 4"},
      {Sentence("GPRMC,120000,A,4807.038,N,01160.000,E,0.0,,010124,,,A"), "field 5"},
      {Sentence("GPGLL,4807.038,S,01131.000,w,120000,A,A"), "field 4"},
      {Sentence("GPRMB,A,0.66,L,003,004,4917.24,X,12309.57,W,001.3,052.5,000.5,V"), "field 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    GPS_NMEAParser fresh;
    EXPECT_FALSE(fresh.ProcessLine(c.line.c_str()));
    EXPECT_EQ(ErrorText(kErrCurrent), std::string("Invalid command data: ") + c.error);
    // Every block is checked, not only the one of the sentence's type, so no part of a bad
    // position is left anywhere.
    for (double value : {fresh.GGA.Lat, fresh.GGA.Lon, fresh.RMC.Lat, fresh.RMC.Lon, fresh.GLL.Lat,
                         fresh.GLL.Lon, fresh.RMB.DestLat, fresh.RMB.DestLon})
      EXPECT_EQ(value, 0);
    EXPECT_EQ(fresh.GGA.Northing | fresh.GGA.Easting | fresh.RMC.Northing | fresh.RMC.Easting |
                  fresh.GLL.Northing | fresh.GLL.Easting,
              0);
  }
  // Empty coordinates with their letters, and the pole, are no errors.
  Parse(Sentence("GPGGA,120000,,N,,E,0,00,,,M,,M,,"));
  // Empty coordinates keep the latitude 0 without an error.
  EXPECT_EQ(parser.GGA.Lat, 0);
  Parse(Sentence("GPGGA,120001,9000.000,N,01131.000,E,1,08,0.9,545.4,M,,M,,"));
  // Exactly 90 degrees is accepted: the bound on latitude includes the pole.
  EXPECT_EQ(parser.GGA.Lat, 90);
}

TEST_F(NmeaHandlersTest, BlocksAndFlagsPersistAcrossSentences)
{
  Parse("$GNGGA,223745.00,3806.62964,N,12237.61382,W,2,12,0.54,83.1,M,-29.5,M,,0000*44");
  Parse("$GPVTG,303.60,T,,M,0.14,N,0.26,K,A*3A");
  // Flags accumulate across the sentences of an epoch.
  EXPECT_EQ(parser.Flags, GPS_GGA | GPS_VTG);
  EXPECT_EQ(parser.GGA.SatsInUse, 12);
  // A new GGA clears its block before filling it.
  Parse(Sentence("GPGGA,223746.00,,,,,0,,,,M,,M,,"));
  EXPECT_EQ(parser.GGA.SatsInUse, 0);
  EXPECT_EQ(parser.GGA.Lat, 0);
  // Only the GGA block was cleared; the VTG block keeps its values.
  EXPECT_DOUBLE_EQ(parser.VTG.TrueCourse, 303.6);
}

} // namespace
