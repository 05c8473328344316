// The filter's tests in their order, the distances and speed increments, and the derived values.

#include "nmea_test_util.h"

#include "gps/data_gps.h"
#include "gps/derived_values.h"
#include "gps/filter.h"
#include "gps/geo_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using nmea_test::Sentence;

// One second of a receiver with a good 3D fix: GGA and RMC at the same place, five satellites
// in the solution, low DOP values.
const char* const kGoodSecond[] = {
    "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
    "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1",
    "GPGSV,1,1,04,04,40,083,46,05,17,308,41,09,07,344,39,12,24,293,42",
    "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
    "GPVTG,084.4,T,,M,022.4,N,041.5,K",
};

// Every test here parses sentences into plane positions, so SetUp needs the geodetic engine. A
// fatal failure in SetUp keeps the test body from running, so no case is judged on unconverted
// positions.
class FilterTest : public testing::Test {
protected:
  void SetUp() override
  {
    nmea_test::SetZone("UTC");
    ASSERT_TRUE(GeoEngineInitialize());
  }

  // Turns a list of sentence bodies, without the leading "$" or checksum, into one record through
  // the shared test helper.
  static DataGPS Parse(const std::vector<std::string>& bodies)
  {
    return nmea_test::ParseRecord(bodies);
  }

  // Parses all five bodies of kGoodSecond. Each case copies this record and changes one thing, so
  // a failure points at that change alone.
  static DataGPS GoodRecord() { return Parse({std::begin(kGoodSecond), std::end(kGoodSecond)}); }

  // Two records one second apart, both with GGA and RMC plane positions.
  static std::pair<DataGPS, DataGPS> Pair()
  {
    // Time counts milliseconds: the speed test below turns 36 to 72 km/h over this step into 10
    // m/s per second. The copy keeps every position and speed, so both distances between the two
    // records start at 0.
    DataGPS previous = GoodRecord();
    DataGPS record = previous;
    record.Time = previous.Time + 1000;
    return {previous, record};
  }
};

using Change = std::function<void(DataGPS&)>;

// One change to the good record and its two expected results. isGood uses default settings and no
// previous record, so the speed and step checks never run here.
struct RecordCase {
  const char* name;
  Change change;
  bool passesQuality;
  bool isGood; // default settings, no previous record
};

// The five flags show every body was parsed. A nonzero northing shows the engine turned the GGA
// degrees into a plane position.
TEST_F(FilterTest, GoodRecordFromRealSentencesPasses)
{
  const DataGPS record = GoodRecord();
  ASSERT_EQ(record.Flags, GPS_GGA | GPS_GSA | GPS_GSV | GPS_RMC | GPS_VTG);
  ASSERT_NE(record.GGA.Northing, 0);
  EXPECT_TRUE(HasPosition(record));
  EXPECT_TRUE(PassesQuality(record));
  EXPECT_TRUE(IsGoodRecord(record, FilterSettings{}, nullptr));
}

TEST_F(FilterTest, QualityAndSingleRecordTests)
{
  // Quality 0, 7 and 8 fail, while 1 to 6 pass. HDOP has two limits: up to 4.9 passes everything,
  // 5.0 to 5.99 fails only the settings' MaxDOP, and from 6.0 even PassesQuality refuses. A GGA
  // count of 2 passes while GSA lists five satellites and fails without GSA, so three satellites
  // are the minimum.
  const std::vector<RecordCase> cases = {
      {"GGA quality 1", [](DataGPS& r) { r.GGA.Quality = 1; }, true, true},
      {"GGA quality 2", [](DataGPS& r) { r.GGA.Quality = 2; }, true, true},
      {"GGA quality 3", [](DataGPS& r) { r.GGA.Quality = 3; }, true, true},
      {"GGA quality 6 (dead reckoning)", [](DataGPS& r) { r.GGA.Quality = 6; }, true, true},
      {"GGA quality 0", [](DataGPS& r) { r.GGA.Quality = 0; }, false, false},
      {"GGA quality 4 (RTK fixed)", [](DataGPS& r) { r.GGA.Quality = 4; }, true, true},
      {"GGA quality 5 (RTK float)", [](DataGPS& r) { r.GGA.Quality = 5; }, true, true},
      {"GGA quality 7", [](DataGPS& r) { r.GGA.Quality = 7; }, false, false},
      {"GGA quality 8", [](DataGPS& r) { r.GGA.Quality = 8; }, false, false},
      {"GGA HDOP 4.9 = MaxDOP", [](DataGPS& r) { r.GGA.HDOP = 4.9; }, true, true},
      {"GGA HDOP 5.0 > MaxDOP", [](DataGPS& r) { r.GGA.HDOP = 5.0; }, true, false},
      {"GGA HDOP 5.99", [](DataGPS& r) { r.GGA.HDOP = 5.99; }, true, false},
      {"GGA HDOP 6.0", [](DataGPS& r) { r.GGA.HDOP = 6.0; }, false, false},
      {"GGA 2 sats in use, GSA lists 5", [](DataGPS& r) { r.GGA.SatsInUse = 2; }, true, true},
      {"GGA 2 sats in use, no GSA",
       [](DataGPS& r) {
         r.GGA.SatsInUse = 2;
         // Without GSA the GGA count of 2 is the only count, and 2 < 3 fails.
         r.Flags &= ~GPS_GSA;
       },
       true, false},
      {"GGA 3 sats in use, no GSA",
       [](DataGPS& r) {
         r.GGA.SatsInUse = 3;
         r.Flags &= ~GPS_GSA;
       },
       true, true},
      {"GSA 2 sats in solution",
       [](DataGPS& r) {
         // Assigning a braced list leaves the other PRN entries zero, so the list names two
         // satellites.
         r.GSA.PRN = {4, 5};
       },
       false, false},
      {"GSA 3 sats in solution",
       [](DataGPS& r) {
         r.GSA.PRN = {4, 5, 9};
       },
       true, true},
      {"GSA fix mode 1", [](DataGPS& r) { r.GSA.FixMode = 1; }, false, false},
      {"GSA fix mode 2", [](DataGPS& r) { r.GSA.FixMode = 2; }, true, true},
      {"GSA PDOP 6.0", [](DataGPS& r) { r.GSA.PDOP = 6.0; }, false, false},
      {"GSA HDOP 6.0", [](DataGPS& r) { r.GSA.HDOP = 6.0; }, false, false},
      {"GSA VDOP 6.0", [](DataGPS& r) { r.GSA.VDOP = 6.0; }, false, false},
      {"GSA PDOP 5.0 > MaxDOP", [](DataGPS& r) { r.GSA.PDOP = 5.0; }, true, false},
      {"GSA VDOP 5.0 > MaxDOP", [](DataGPS& r) { r.GSA.VDOP = 5.0; }, true, false},
      {"bad GSA not received",
       [](DataGPS& r) {
         // Fix mode 1 and PDOP 9 would each fail, but the GSA flag is cleared, so these values
         // count as stale and nothing fails.
         r.Flags &= ~GPS_GSA;
         r.GSA.FixMode = 1;
         r.GSA.PDOP = 9;
       },
       true, true},
      {"GSV 2 sats in view", [](DataGPS& r) { r.GSV.SatsInView = 2; }, false, false},
      {"GSV 3 sats in view", [](DataGPS& r) { r.GSV.SatsInView = 3; }, true, true},
      {"RMC status V", [](DataGPS& r) { r.RMC.Status = 'V'; }, false, false},
      {"neither GGA nor RMC", [](DataGPS& r) { r.Flags &= ~(GPS_GGA | GPS_RMC); }, false, false},
      // The values of a sentence the record did not receive are not tested.
      {"GGA not received, stale GGA values good", [](DataGPS& r) { r.Flags &= ~GPS_GGA; }, true,
       true},
      {"GGA not received, stale quality 0",
       [](DataGPS& r) {
         r.Flags &= ~GPS_GGA;
         r.GGA.Quality = 0;
       },
       true, true},
      {"RMC not received, stale status V",
       [](DataGPS& r) {
         r.Flags &= ~GPS_RMC;
         r.RMC.Status = 'V';
       },
       true, true},
  };
  // Each case starts from a fresh good record, so changes never add up across cases.
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataGPS record = GoodRecord();
    c.change(record);
    // PassesQuality is the looser of the two. The cases where it holds and isGood does not are
    // exactly the ones beyond the settings' limits.
    EXPECT_EQ(PassesQuality(record), c.passesQuality);
    EXPECT_EQ(IsGoodRecord(record, FilterSettings{}, nullptr), c.isGood);
  }
}

TEST_F(FilterTest, ARecordIsTestedOnlyOnTheSentencesItHas)
{
  // RMC alone and GGA alone: no test of the sentence the record lacks.
  const DataGPS rmcOnly = Parse({kGoodSecond[3]});
  // kGoodSecond[3] is the RMC body and kGoodSecond[0] the GGA body, so each record below carries
  // one position sentence and nothing else.
  EXPECT_TRUE(PassesQuality(rmcOnly));
  EXPECT_TRUE(IsGoodRecord(rmcOnly, FilterSettings{}, nullptr));
  const DataGPS ggaOnly = Parse({kGoodSecond[0]});
  EXPECT_TRUE(PassesQuality(ggaOnly));
  EXPECT_TRUE(IsGoodRecord(ggaOnly, FilterSettings{}, nullptr));
}

// withPrevious passes the pair's earlier record, which only the speed and step checks use. reason
// is the exact text FilterReasonText gives, and it is empty for a good record.
struct VerdictCase {
  const char* name;
  Change change;
  FilterSettings settings;
  bool withPrevious; // the pair's first record, one second earlier
  FilterCheck check;
  const char* reason;
};

// One record per check, each failing that check alone, then one failing two: the first in the
// filter's order wins. The verdict decides the good state too.
TEST_F(FilterTest, EachCheckGivesItsVerdictAndReason)
{
  // speedOn keeps the default MaxSpeedInc. The reason "> 1.50" in the speed case shows that
  // default.
  FilterSettings speedOn;
  speedOn.CheckSpeedInc = true;
  FilterSettings prevOn;
  prevOn.CheckPrevDiff = true;
  // The step case moves GGA 25 m while RMC stays put, which also puts GGA and RMC 25 m apart. With
  // MoveDiff on, that earlier check would claim the record first.
  prevOn.CheckMoveDiff = false;
  // Only VTG remains, so neither GGA nor RMC gives a position.
  const auto noSentences = [](DataGPS& r) { r.Flags = GPS_VTG; };
  // Speed: adding 3.6 × 3.2 km/h is +3.2 m/s over the 1 s step, above 1.50. Steps: the GGA step is
  // 25 m and the RMC step 0, so they differ by 25 m, above the default 10. In the last case
  // quality 0 beats the HDOP of 9.
  const std::vector<VerdictCase> cases = {
      {"good", [](DataGPS&) {}, {}, false, FilterCheck::None, ""},
      {"no GGA or RMC", noSentences, {}, false, FilterCheck::NoPosition, "no position"},
      {"quality 0", [](DataGPS& r) { r.GGA.Quality = 0; }, {}, false, FilterCheck::Quality,
       "no fix (quality 0)"},
      {"GGA HDOP 6.2", [](DataGPS& r) { r.GGA.HDOP = 6.2; }, {}, false, FilterCheck::FixedHDOP,
       "HDOP 6.20 > 5.99"},
      {"GSA mode 1", [](DataGPS& r) { r.GSA.FixMode = 1; }, {}, false, FilterCheck::GSAFix,
       "no fix (GSA mode 1)"},
      {"GSA VDOP 7.1", [](DataGPS& r) { r.GSA.VDOP = 7.1; }, {}, false, FilterCheck::FixedGSADOP,
       "VDOP 7.10 > 5.99"},
      {"GSA 2 sats", [](DataGPS& r) { r.GSA.PRN.fill(0), r.GSA.PRN[0] = 4, r.GSA.PRN[1] = 5; }, {},
       false, FilterCheck::GSASats, "2 satellites used < 3"},
      {"GSV 2 sats", [](DataGPS& r) { r.GSV.SatsInView = 2; }, {}, false, FilterCheck::GSVSats,
       "2 satellites in view < 3"},
      {"RMC V", [](DataGPS& r) { r.RMC.Status = 'V'; }, {}, false, FilterCheck::RMCStatus,
       "no fix (RMC status V)"},
      {"GGA 2 sats, no GSA", [](DataGPS& r) { r.GGA.SatsInUse = 2, r.Flags &= ~GPS_GSA; }, {},
       false, FilterCheck::GGASats, "2 satellites in use < 3"},
      {"GGA HDOP 5.2", [](DataGPS& r) { r.GGA.HDOP = 5.2; }, {}, false, FilterCheck::HDOP,
       "HDOP 5.20 > 4.90"},
      {"GSA PDOP 5.5", [](DataGPS& r) { r.GSA.PDOP = 5.5; }, {}, false, FilterCheck::GSADOP,
       "PDOP 5.50 > 4.90"},
      {"GGA/RMC apart", [](DataGPS& r) { r.RMC.Northing += 14; }, {}, false, FilterCheck::MoveDiff,
       "GGA/RMC 14 m apart > 10 m"},
      {"speed", [](DataGPS& r) { r.VTG.SpeedKmh += 3.6 * 3.2; }, speedOn, true,
       FilterCheck::SpeedInc, "speed +3.2 m/s in 1 s > 1.50"},
      {"steps differ", [](DataGPS& r) { r.GGA.Northing += 25; }, prevOn, true,
       FilterCheck::PrevDiff, "steps differ by 25 m > 10 m"},
      {"two failures: the first wins", [](DataGPS& r) { r.GGA.Quality = 0, r.GGA.HDOP = 9; }, {},
       false, FilterCheck::Quality, "no fix (quality 0)"},
  };
  // A fresh pair for each case. before stays null unless the case asks for it, and with null the
  // speed and step checks are skipped, as the tests further down show.
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto [previous, record] = Pair();
    c.change(record);
    const DataGPS* before = c.withPrevious ? &previous : nullptr;
    const FilterVerdict verdict = CheckRecord(record, c.settings, before);
    EXPECT_EQ(verdict.Check, c.check);
    EXPECT_EQ(FilterReasonText(verdict), c.reason);
    // A record is good exactly when the verdict names no check.
    EXPECT_EQ(IsGoodRecord(record, c.settings, before), c.check == FilterCheck::None);
  }
}

// Receivers of several systems under-report in GGA: "00", one GGA per system with that
// system's count, or at most 12. The GSA lists of the epoch count as well.
TEST_F(FilterTest, SatellitesInUseAreGGAsCountOrTheGSAListsWhicheverIsLarger)
{
  // The GPS GSA list names six PRNs and the GLONASS list five, eleven in all. The RMC status is A,
  // so only the satellite counts can fail.
  const std::string rmc = "GNRMC,222519.00,A,4807.038,N,01131.000,E,0.0,,010124,,,D";
  const std::string gsaGps = "GNGSA,A,3,02,05,07,13,15,18,,,,,,,1.6,0.9,1.3,1";
  const std::string gsaGlonass = "GNGSA,A,3,68,69,77,78,84,,,,,,,,1.6,0.9,1.3,2";
  struct Case {
    const char* name;
    std::vector<std::string> bodies;
    FilterCheck check;
  };
  // Case one: the GGA count of 00 is outweighed by the GSA lists. Case two: the last GGA says 01,
  // but the GPS GSA lists six. Case three: with no GSA, the GGA count of 01 is all there is, and
  // it fails.
  const Case cases[] = {
      {"GGA 00, two GSA of 11",
       {"GNGGA,222519.00,4807.038,N,01131.000,E,2,00,0.9,545.4,M,46.9,M,,", gsaGps, gsaGlonass, rmc},
       FilterCheck::None},
      {"one GGA per system, the last with 01",
       {"GPGGA,222519.00,4807.038,N,01131.000,E,1,05,0.9,545.4,M,46.9,M,,",
        "GAGGA,222519.00,4807.038,N,01131.000,E,1,01,0.9,545.4,M,46.9,M,,", gsaGps, rmc},
       FilterCheck::None},
      {"GGA 01 without GSA",
       {"GPGGA,222519.00,4807.038,N,01131.000,E,1,01,0.9,545.4,M,46.9,M,,", rmc},
       FilterCheck::GGASats},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DataGPS record = Parse(c.bodies);
    const FilterVerdict verdict = CheckRecord(record, FilterSettings{}, nullptr);
    EXPECT_EQ(verdict.Check, c.check) << FilterReasonText(verdict);
  }
  // GGA's own number stays what the sentence said.
  EXPECT_EQ(Parse(cases[0].bodies).GGA.SatsInUse, 0);
  // With no GSA the reason quotes the GGA count as received, 1, with no grammar adjusted for the
  // singular.
  EXPECT_EQ(FilterReasonText(CheckRecord(Parse(cases[2].bodies), FilterSettings{}, nullptr)),
            "1 satellites in use < 3");
}

// Like RecordCase, but the settings vary per case; only the good state is checked.
struct SettingsCase {
  const char* name;
  Change change;
  FilterSettings settings;
  bool isGood;
};

TEST_F(FilterTest, MoveDifferenceBetweenGGAAndRMC)
{
  const FilterSettings defaults;
  FilterSettings unchecked;
  unchecked.CheckMoveDiff = false;
  FilterSettings zeroLimit;
  zeroLimit.MaxMoveDiff = 0;
  // northBy and eastBy move only RMC, so the distance between GGA and RMC equals the metres given.
  // eastBy moves west, and the distance is the same either way.
  const auto northBy = [](int metres) { return [=](DataGPS& r) { r.RMC.Northing += metres; }; };
  const auto eastBy = [](int metres) { return [=](DataGPS& r) { r.RMC.Easting -= metres; }; };
  // A 1000 m jump in RMC is ignored once the RMC flag is cleared, because only received sentences
  // are compared.
  const auto withoutRMC = [](DataGPS& r) {
    r.Flags &= ~GPS_RMC;
    r.RMC.Northing += 1000;
  };
  // The limit is inclusive: 10 m passes and 11 m fails. A MaxMoveDiff of 0 turns the check off
  // instead of refusing every difference.
  const std::vector<SettingsCase> cases = {
      {"north 10 = limit", northBy(10), defaults, true},
      {"north 11", northBy(11), defaults, false},
      {"east 11", eastBy(11), defaults, false},
      {"north 1000 unchecked", northBy(1000), unchecked, true},
      {"north 1000, MaxMoveDiff 0 checks nothing", northBy(1000), zeroLimit, true},
      {"north 1000 without RMC", withoutRMC, defaults, true},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataGPS record = GoodRecord();
    c.change(record);
    EXPECT_EQ(IsGoodRecord(record, c.settings, nullptr), c.isGood);
  }
}

TEST_F(FilterTest, SpeedIncrementFromVTGElseRMC)
{
  auto [previous, record] = Pair();
  // 36 km/h is 10 m/s and 72 km/h is 20 m/s. A 10 m/s change over the 1000 ms step is 10 m/s per
  // second.
  previous.VTG.SpeedKmh = 36;
  record.VTG.SpeedKmh = 72;
  ASSERT_TRUE(SpeedIncrementFrom(previous, record).has_value());
  EXPECT_DOUBLE_EQ(*SpeedIncrementFrom(previous, record), 10); // m/s per second

  // VTG takes precedence; without a VTG pair the RMC knots count, by the program's factor.
  record.RMC.SpeedKn = previous.RMC.SpeedKn + 100;
  EXPECT_DOUBLE_EQ(*SpeedIncrementFrom(previous, record), 10);
  record.Flags &= ~GPS_VTG;
  // RMCSpeedKmh below shows that knots times this factor give km/h. Dividing by 3.6 gives m/s, and
  // the step is 1 s.
  EXPECT_DOUBLE_EQ(*SpeedIncrementFrom(previous, record), 100 * 1.84640522875817 / 3.6);
  EXPECT_DOUBLE_EQ(*RMCSpeedIncrementFrom(previous, record), 100 * 1.84640522875817 / 3.6);

  // A speed decrease counts as much as an increase; time running back gives a negative value.
  record.Time = previous.Time - 2000;
  // Time now runs back 2 s, so the same change is divided by -2.
  EXPECT_DOUBLE_EQ(*SpeedIncrementFrom(previous, record), -100 * 1.84640522875817 / 3.6 / 2);

  record.Flags &= ~GPS_RMC;
  // With neither a VTG nor an RMC pair there is no speed to compare, and the result is empty.
  EXPECT_FALSE(SpeedIncrementFrom(previous, record).has_value());
  EXPECT_FALSE(RMCSpeedIncrementFrom(previous, record).has_value());
}

TEST_F(FilterTest, SpeedIncrementTest)
{
  FilterSettings settings;
  settings.CheckSpeedInc = true;
  settings.MaxSpeedInc = 1.5;
  FilterSettings unchecked = settings;
  unchecked.CheckSpeedInc = false;
  // previous is set to 36 km/h in the loop, so speeds(kmh) sets the change from 36. For example,
  // 41 km/h is +5/3.6 ≈ 1.39 m/s, within the limit of 1.5.
  const auto speeds = [](double kmh) { return [=](DataGPS& r) { r.VTG.SpeedKmh = kmh; }; };
  // Pair put the record 1000 ms later; taking 1000 ms back gives both records the same time. No
  // increment exists then, so the check is skipped rather than dividing by zero.
  const auto sameTime = [](DataGPS& r) {
    r.VTG.SpeedKmh = 72;
    r.Time -= 1000;
  };
  const auto noSpeedPair = [](DataGPS& r) {
    r.VTG.SpeedKmh = 72;
    r.Flags &= ~(GPS_VTG | GPS_RMC);
  };
  // 36 to 0 km/h is -10 m/s per second. It fails like an increase, so the size of the change is
  // compared with the limit.
  const std::vector<SettingsCase> cases = {
      {"36 to 72 km/h in one second", speeds(72), settings, false},
      {"36 to 72 km/h in one second, unchecked", speeds(72), unchecked, true},
      {"36 to 41 km/h: 1.39 m/s per second", speeds(41), settings, true},
      {"36 to 0 km/h: a decrease counts", speeds(0), settings, false},
      {"same time skips the test", sameTime, settings, true},
      {"no VTG or RMC pair", noSpeedPair, settings, true},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto [previous, record] = Pair();
    previous.VTG.SpeedKmh = 36;
    c.change(record);
    EXPECT_EQ(IsGoodRecord(record, c.settings, &previous), c.isGood);
  }
  auto [previous, record] = Pair();
  record.VTG.SpeedKmh = previous.VTG.SpeedKmh + 72;
  // Even a +72 km/h jump passes with no previous record, because there is nothing to compare
  // against.
  EXPECT_TRUE(IsGoodRecord(record, settings, nullptr)) << "no previous record";
}

TEST_F(FilterTest, DistancesAreTruncatedEuclideanMetres)
{
  struct Step {
    int32_t north;
    int32_t east;
    int32_t metres;
  };
  // Distances are the Euclidean length cut to whole metres: (30, 40) gives 50, (1, 1) gives 1.414
  // cut to 1, and (-7, 7) gives 9.899 cut to 9.
  const Step steps[] = {{30, 0, 30}, {-30, 0, 30},           {0, -45, 45}, {30, 40, 50},
                        {1, 1, 1},   {-7, 7, 9} /* 9.899 */, {0, 0, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "north " << step.north << ", east " << step.east);
    auto [from, to] = Pair();
    // GGA and RMC get the same step, so both distance functions must give the same number.
    to.GGA.Northing = to.RMC.Northing = from.GGA.Northing + step.north;
    to.GGA.Easting = to.RMC.Easting = from.GGA.Easting + step.east;
    EXPECT_EQ(GGADistance(from, to), step.metres);
    EXPECT_EQ(RMCDistance(from, to), step.metres);
  }
}

TEST_F(FilterTest, DistanceBeyondTheInt32RangeStaysInIt)
{
  auto [from, to] = Pair();
  // Each axis differs by 4e9, which is more than int32 can hold. The distance of about 5.66e9
  // comes back clamped to the largest int32 instead of wrapping around.
  from.GGA.Northing = from.GGA.Easting = -2000000000;
  to.GGA.Northing = to.GGA.Easting = 2000000000;
  EXPECT_EQ(GGADistance(from, to), 2147483647);
}

TEST_F(FilterTest, DistanceOfARecordWithoutTheSentenceIsMinusOne)
{
  auto [from, to] = Pair();
  // A missing GGA on either side gives -1, in either order of arguments. Both records still carry
  // RMC at the same place, so RMCDistance gives 0 until the earlier record loses RMC too.
  to.Flags &= ~GPS_GGA;
  EXPECT_EQ(GGADistance(from, to), -1);
  EXPECT_EQ(GGADistance(to, from), -1);
  EXPECT_EQ(RMCDistance(from, to), 0);
  from.Flags &= ~GPS_RMC;
  EXPECT_EQ(RMCDistance(from, to), -1);
  EXPECT_EQ(RMCDistance(to, from), -1);
}

TEST_F(FilterTest, StepDifferenceBetweenGGAAndRMC)
{
  FilterSettings settings;
  settings.CheckPrevDiff = true;
  settings.MaxPrevDiff = 10;
  FilterSettings tight = settings;
  tight.MaxPrevDiff = 4;
  FilterSettings zeroLimit = settings;
  zeroLimit.MaxPrevDiff = 0;
  FilterSettings unchecked = tight;
  unchecked.CheckPrevDiff = false;
  // GGA steps 100 m north, RMC 95 m; the record's own GGA/RMC difference is 5 m.
  const auto steps = [](DataGPS& r) {
    r.GGA.Northing += 100;
    r.RMC.Northing += 95;
  };
  const auto stepsWithoutRMC = [&](DataGPS& r) {
    steps(r);
    r.Flags &= ~GPS_RMC;
  };
  // 5 m passes at 10 and fails at 4. A limit of 0 turns the check off. A record without RMC has no
  // RMC step to compare.
  const std::vector<SettingsCase> cases = {
      {"MaxPrevDiff 10", steps, settings, true},
      {"MaxPrevDiff 4", steps, tight, false},
      {"MaxPrevDiff 0 checks nothing", steps, zeroLimit, true},
      {"unchecked", steps, unchecked, true},
      {"record without RMC is not compared", stepsWithoutRMC, tight, true},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto [previous, record] = Pair();
    c.change(record);
    EXPECT_EQ(IsGoodRecord(record, c.settings, &previous), c.isGood);
  }
  auto [previous, record] = Pair();
  steps(record);
  EXPECT_TRUE(IsGoodRecord(record, tight, nullptr)) << "no previous record";
  // Without GGA in the previous record there is no GGA step, so the comparison is skipped and the
  // record stays good.
  previous.Flags &= ~GPS_GGA;
  EXPECT_TRUE(IsGoodRecord(record, tight, &previous)) << "previous without GGA";
}

struct PositionCase {
  const char* name;
  Change change;
  bool hasPosition;
};

TEST_F(FilterTest, HasPositionNeedsEveryPositionSentenceUsable)
{
  // Every received position sentence must be usable. An RMC with status V or a GGA with quality 0
  // refuses the record even when the other sentence is good. Only (0, 0) refuses; a single zero
  // coordinate does not.
  const std::vector<PositionCase> cases = {
      {"good GGA, RMC status V", [](DataGPS& r) { r.RMC.Status = 'V'; }, false},
      {"good RMC, GGA quality 0", [](DataGPS& r) { r.GGA.Quality = 0; }, false},
      {"GGA plane position (0, 0)", [](DataGPS& r) { r.GGA.Northing = r.GGA.Easting = 0; }, false},
      {"GGA northing 0 only", [](DataGPS& r) { r.GGA.Northing = 0; }, true},
      {"RMC at (0, 0) degrees", [](DataGPS& r) { r.RMC.Lat = r.RMC.Lon = 0; }, false},
      {"RMC latitude 0 only", [](DataGPS& r) { r.RMC.Lat = 0; }, true},
      {"RMC status V but not received",
       [](DataGPS& r) {
         r.RMC.Status = 'V';
         r.Flags &= ~GPS_RMC;
       },
       true},
      {"no position sentence", [](DataGPS& r) { r.Flags = GPS_VTG | GPS_GSA; }, false},
      {"GLL at (0, 0) degrees",
       [](DataGPS& r) {
         // Only the GLL plane position is set, and the degrees are left as they are. The result
         // shows the plane values alone do not make GLL usable.
         r.Flags |= GPS_GLL;
         r.GLL.Northing = r.GLL.Easting = 1000;
       },
       false},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataGPS record = GoodRecord();
    c.change(record);
    EXPECT_EQ(HasPosition(record), c.hasPosition);
  }

  // A GLL body alone, once parsed, counts as a position.
  const DataGPS gllOnly = Parse({"GPGLL,5050.4122,N,00420.8266,E,105153.71"});
  EXPECT_TRUE(HasPosition(gllOnly));
}

// The first check refuses what the path cannot show, so that a good record always has a usable
// position: a place of (0, 0) degrees, one beyond the Mercator limit (the pole among them), and
// position sentences whose coordinates were refused.
TEST_F(FilterTest, NoUsablePositionIsTheFirstCheck)
{
  struct Case {
    const char* position;
    FilterCheck check;
  };
  // The cases are (0, 0) degrees, the north pole, 89°59' S, a latitude past 90°, and a hemisphere
  // letter other than N or S. Only the first position is kept.
  const Case cases[] = {
      {"4807.038,N,01131.000,E", FilterCheck::None},
      {"0000.000,N,00000.000,E", FilterCheck::NoPosition},
      {"9000.000,N,01131.000,E", FilterCheck::NoPosition},
      {"8959.000,S,01131.000,E", FilterCheck::NoPosition},
      {"9000.001,N,01131.000,E", FilterCheck::NoPosition},
      {"4807.038,X,01131.000,E", FilterCheck::NoPosition},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const std::string position = c.position;
    GPSDataArray track;
    // One epoch of GGA, GSA, GSV and RMC, with the same position in both position sentences. The
    // track must hold exactly one record, so a refused position still leaves a record to judge.
    nmea_test::BuildTrackRefusing(
        track, {"GPGGA,123519," + position + ",1,08,0.9,545.4,M,46.9,M,,", kGoodSecond[1],
                kGoodSecond[2], "GPRMC,123519,A," + position + ",022.4,084.4,230394,003.1,W"});
    ASSERT_EQ(track.Count(), 1);
    const FilterVerdict verdict = CheckRecord(*track.Record(0), FilterSettings{}, nullptr);
    EXPECT_EQ(verdict.Check, c.check);
    EXPECT_EQ(FilterReasonText(verdict), verdict.IsGood() ? "" : "no position");
    // The verdict and HasPosition agree on every case, so a record judged good always has a
    // position the path can draw.
    EXPECT_EQ(HasPosition(*track.Record(0)), verdict.IsGood());
  }
}

TEST_F(FilterTest, DerivedValuesOfOneRecord)
{
  DataGPS record = GoodRecord();
  record.GGA.Lat = 48.5;
  record.RMC.Lat = 48.25;
  record.GGA.Lon = -11.0;
  record.RMC.Lon = -11.5;
  record.GGA.Northing = 100;
  record.RMC.Northing = 130;
  record.GGA.Easting = -20;
  record.RMC.Easting = -50;
  record.RMC.SpeedKn = 10;
  // Each difference is GGA minus RMC: 48.5 - 48.25 = 0.25, -11.0 - (-11.5) = 0.5, 100 - 130 = -30,
  // and -20 - (-50) = 30.
  EXPECT_DOUBLE_EQ(LatDiff(record), 0.25);
  EXPECT_DOUBLE_EQ(LonDiff(record), 0.5);
  EXPECT_EQ(NorthDiff(record), -30);
  EXPECT_EQ(EastDiff(record), 30);
  // 10 knots become km/h by the program's factor, as in the speed test.
  EXPECT_DOUBLE_EQ(RMCSpeedKmh(record), 18.4640522875817); // not 18.52
  EXPECT_DOUBLE_EQ(RMCSpeedMs(record), 18.4640522875817 / 3.6);
}

TEST_F(FilterTest, DerivedValuesFromThePreviousRecord)
{
  auto [previous, record] = Pair();
  record.GGA.Lat = previous.GGA.Lat + 0.125;
  record.GGA.Lon = previous.GGA.Lon - 0.5;
  record.GGA.Northing = previous.GGA.Northing + 30;
  record.RMC.Easting = previous.RMC.Easting - 40;
  record.VTG.SpeedKmh = previous.VTG.SpeedKmh + 3.6;
  record.RMC.SpeedKn = previous.RMC.SpeedKn + 2;

  // Moves are this record minus the previous one, and they are 0 with no previous record, not
  // empty.
  EXPECT_DOUBLE_EQ(LatMove(record, &previous), 0.125);
  EXPECT_DOUBLE_EQ(LonMove(record, &previous), -0.5);
  EXPECT_EQ(LatMove(record, nullptr), 0);
  EXPECT_EQ(LonMove(record, nullptr), 0);
  // GGA moved 30 m north and RMC 40 m west; each step is its sentence's own distance.
  EXPECT_EQ(GGAStep(record, &previous), 30);
  EXPECT_EQ(RMCStep(record, &previous), 40);
  EXPECT_EQ(RMCStep(previous, &previous), 0);
  // +3.6 km/h is +1 m/s over 1 s. RMC's +2 knots go through the same factor as above.
  EXPECT_DOUBLE_EQ(SpeedIncrement(record, &previous).value(), 1);
  EXPECT_DOUBLE_EQ(RMCSpeedIncrement(record, &previous).value(), 2 * 1.84640522875817 / 3.6);

  record.Time = previous.Time - 1000; // time running back: a negative increment
  EXPECT_DOUBLE_EQ(SpeedIncrement(record, &previous).value(), -1);
}

TEST_F(FilterTest, DerivedValuesWithoutAValue)
{
  auto [previous, record] = Pair();
  // With no previous record the speed and step values are empty, unlike the moves, which give 0.
  EXPECT_FALSE(SpeedIncrement(record, nullptr));
  EXPECT_FALSE(RMCSpeedIncrement(record, nullptr));
  EXPECT_FALSE(GGAStep(record, nullptr));
  EXPECT_FALSE(RMCStep(record, nullptr));

  DataGPS sameTime = record;
  sameTime.Time = previous.Time;
  EXPECT_FALSE(SpeedIncrement(sameTime, &previous));
  EXPECT_FALSE(RMCSpeedIncrement(sameTime, &previous));

  DataGPS noPair = record;
  noPair.Flags &= ~(GPS_VTG | GPS_RMC);
  EXPECT_FALSE(SpeedIncrement(noPair, &previous));
  DataGPS vtgOnly = record;
  vtgOnly.Flags &= ~GPS_RMC;
  // A VTG pair is enough for SpeedIncrement, but RMCSpeedIncrement needs RMC in both records.
  EXPECT_TRUE(SpeedIncrement(vtgOnly, &previous));
  EXPECT_FALSE(RMCSpeedIncrement(vtgOnly, &previous));

  DataGPS previousWithoutGGA = previous;
  previousWithoutGGA.Flags &= ~GPS_GGA;
  // A step needs the sentence in both records.
  EXPECT_FALSE(GGAStep(record, &previousWithoutGGA));
  DataGPS zeroEasting = record;
  zeroEasting.GGA.Easting = 0;
  zeroEasting.RMC.Easting = 0;
  // An easting of 0 in either record leaves the step empty, so a zero plane coordinate counts as
  // no position here.
  EXPECT_FALSE(GGAStep(zeroEasting, &previous));
  EXPECT_FALSE(RMCStep(zeroEasting, &previous));
  EXPECT_FALSE(GGAStep(record, &zeroEasting));
  EXPECT_FALSE(RMCStep(record, &zeroEasting));
}

} // namespace
