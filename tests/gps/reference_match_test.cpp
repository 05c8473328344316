// Matching a log's records to a reference log's epochs: gaps, rates, jumps, midnight,
// interpolation and a reference that misses the log.

#include "nmea_test_util.h"

#include "gps/enu.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/reference_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The drive's origin at time 0. Epoch moves only the longitude away from it, so every reference
// epoch keeps this latitude and height.
constexpr GeodeticPosition kBase{50.84, 4.347, 100};
// 0.0001° of longitude is about 11.13 m at the equator; times cos 50.84° ≈ 0.63, that gives the 7
// m covered each second.
constexpr double kLonPerSecond = 0.0001; // the reference drives east, about 7 m/s

// A reference epoch at the time, where the steady drive puts it.
EpochPosition Epoch(int64_t timeMs)
{
  // Reference epochs carry quality 4 and the log's carry 1, so a diff's quality of 4 shows it was
  // taken from the reference epoch.
  EpochPosition epoch;
  epoch.TimeMs = timeMs;
  epoch.Position = {kBase.Lat, kBase.Lon + kLonPerSecond * static_cast<double>(timeMs) / 1000,
                    kBase.Height};
  epoch.Quality = 4;
  epoch.HasPosition = true;
  epoch.HasHeight = true;
  return epoch;
}

std::vector<EpochPosition> Epochs(const std::vector<int64_t>& times)
{
  std::vector<EpochPosition> epochs;
  for (int64_t time : times)
    epochs.push_back(Epoch(time));
  return epochs;
}

// Both ends are included: Steps(t0, t0 + 9000, 1000) gives 10 times. The list is empty when from
// is past to.
std::vector<int64_t> Steps(int64_t from, int64_t to, int64_t step)
{
  std::vector<int64_t> times;
  for (int64_t t = from; t <= to; t += step)
    times.push_back(t);
  return times;
}

// a is taken by value, so the caller's list is not changed. Order is kept, which lets a joined
// list run backwards in time, as the jump cases need.
std::vector<int64_t> Join(std::vector<int64_t> a, const std::vector<int64_t>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The log rides 2 m above the reference's drive, so every match is (0, 0, 2) up to rounding.
std::vector<EpochPosition> LogAt(const std::vector<int64_t>& times)
{
  // The log's positions are the reference's own positions at the same times. At equal times the
  // expected difference is therefore exactly east 0, north 0, up 2.
  std::vector<EpochPosition> log = Epochs(times);
  for (EpochPosition& epoch : log) {
    epoch.Position.Height += 2;
    epoch.Quality = 1;
  }
  return log;
}

// Worked counts. For the gap, log seconds 0..9 against reference seconds 0..2 and 6..9 give 3 + 4
// = 7 matched and 3 unmatched. For 10 Hz against 1 Hz, only t0 and t0 + 1000 of the 20 log times
// fall on a reference epoch. For the too-wide gap, t0 + 2500 lies in the 3 s hole between 1000 and
// 4000 and stays unmatched, while t0 + 5000 matches exactly.
TEST(ReferenceMatch, CasesOfTimes)
{
  const int64_t t0 = 1700000000000; // some day in 2023
  const struct Case {
    const char* name;
    std::vector<int64_t> log;
    std::vector<int64_t> reference;
    bool interpolate;
    int matched;
    int unmatched;
  } cases[] = {
      {"same times", Steps(t0, t0 + 9000, 1000), Steps(t0, t0 + 9000, 1000), false, 10, 0},
      {"a gap in the reference", Steps(t0, t0 + 9000, 1000),
       Join(Steps(t0, t0 + 2000, 1000), Steps(t0 + 6000, t0 + 9000, 1000)), false, 7, 3},
      {"10 Hz against 1 Hz", Steps(t0, t0 + 1900, 100), Steps(t0, t0 + 2000, 1000), false, 2, 18},
      {"10 Hz against 1 Hz, interpolated", Steps(t0, t0 + 1900, 100), Steps(t0, t0 + 2000, 1000),
       true, 20, 0},
      {"1 Hz against 10 Hz", Steps(t0, t0 + 3000, 1000), Steps(t0, t0 + 3000, 100), false, 4, 0},
      {"half a second late, within tolerance", Steps(t0 + 500, t0 + 3500, 1000),
       Steps(t0, t0 + 4000, 1000), false, 4, 0},
      {"the log's time jumps back", Join(Steps(t0 + 10000, t0 + 12000, 1000), Steps(t0 + 3000, t0 + 5000, 1000)),
       Steps(t0, t0 + 15000, 1000), false, 6, 0},
      {"a reference jumping back is put in order", Steps(t0, t0 + 5000, 1000),
       Join(Steps(t0 + 3000, t0 + 5000, 1000), Steps(t0, t0 + 2000, 1000)), false, 6, 0},
      {"too wide a gap to interpolate", {t0 + 2500, t0 + 5000}, {t0, t0 + 1000, t0 + 4000, t0 + 5000},
       true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Interpolation is the only option these cases set; the other options keep their defaults.
    const ReferenceMatch match = MatchPositions(LogAt(c.log), Epochs(c.reference), {c.interpolate, {}});
    EXPECT_EQ(match.Matched, c.matched);
    EXPECT_EQ(match.Unmatched, c.unmatched);
    EXPECT_EQ(match.Note, "");
    for (const ReferenceDiff& diff : match.Diffs) {
      if (!diff.Matched)
        continue;
      // The nearest epoch without interpolation: within the drive of the time apart.
      EXPECT_NEAR(diff.Delta.E, 0, c.interpolate ? 1e-3 : 4);
      // The drive is purely eastward, so north and up stay tight even when the nearest epoch lies
      // some time away.
      EXPECT_NEAR(diff.Delta.N, 0, 1e-3);
      EXPECT_NEAR(diff.Delta.U, 2, 1e-3);
      EXPECT_TRUE(diff.HasHeight);
      // The quality is the reference's 4, not the log's 1.
      EXPECT_EQ(diff.Quality, 4);
    }
  }
}

TEST(ReferenceMatch, ExactTimesGiveTheExactDifference)
{
  std::vector<EpochPosition> log = LogAt({1000, 2000});
  log[1].Position.Lat += 0.0001; // about 11 m north
  const ReferenceMatch match = MatchPositions(log, Epochs({1000, 2000}), {});
  ASSERT_EQ(match.Matched, 2);
  // The expected value is the log position expressed in the east-north-up frame centred on the
  // reference epoch. The match must reproduce it to double precision.
  const EnuVector expected = EnuFrame(Epoch(2000).Position).ToEnu(log[1].Position);
  EXPECT_DOUBLE_EQ(match.Diffs[1].Delta.N, expected.N);
  // 0.0001° of latitude is about 11.13 m at any longitude.
  EXPECT_NEAR(match.Diffs[1].Delta.N, 11.13, 0.01);
}

TEST(ReferenceMatch, RecordsWithoutPositionTimeOrHeight)
{
  std::vector<EpochPosition> log = LogAt({1000, 2000, 3000});
  log[0].HasPosition = false;
  log[1].TimeMs = 0;
  log[2].HasHeight = false;
  const ReferenceMatch match = MatchPositions(log, Epochs({1000, 2000, 3000}), {});
  // Only the third record matches. Its missing height does not stop the match; it only clears
  // HasHeight in the diff.
  EXPECT_EQ(match.Matched, 1);
  EXPECT_EQ(match.Unmatched, 0); // without a position or a time a record takes no part
  EXPECT_FALSE(match.Diffs[0].Matched);
  EXPECT_FALSE(match.Diffs[1].Matched);
  EXPECT_TRUE(match.Diffs[2].Matched);
  EXPECT_FALSE(match.Diffs[2].HasHeight);
}

TEST(ReferenceMatch, AReferenceOutsideTheLogsSpanSaysSo)
{
  const ReferenceMatch match =
      MatchPositions(LogAt(Steps(1000, 5000, 1000)), Epochs(Steps(60000, 90000, 1000)), {});
  // Every reference epoch is at 60 s or later, past the log's last time of 5 s. The note says so,
  // the 5 records all count as unmatched, and there is still one diff per record.
  EXPECT_EQ(match.Note, "No reference epoch within the log's time span");
  EXPECT_EQ(match.Matched, 0);
  EXPECT_EQ(match.Unmatched, 5);
  EXPECT_EQ(match.Diffs.size(), 5u);
}

// Both logs cross midnight: the dated record times match across it.
TEST(ReferenceMatch, AcrossMidnightThroughTheTracks)
{
  using nmea_test::BuildTrack;
  ASSERT_TRUE(GeoEngineInitialize()); // records have a usable position only with their plane position
  GPSDataArray log;
  GPSDataArray reference;
  BuildTrack(log, {"GPGGA,235959,5050.4122,N,00420.8266,E,1,08,0.9,50.0,M,47.0,M,,",
                   "GPRMC,235959,A,5050.4122,N,00420.8266,E,0.0,0.0,311223,,,A",
                   "GPGGA,000000,5050.4122,N,00420.8266,E,1,08,0.9,50.0,M,47.0,M,,",
                   "GPRMC,000000,A,5050.4122,N,00420.8266,E,0.0,0.0,010124,,,A",
                   "GPGGA,000001,5050.4122,N,00420.8266,E,1,08,0.9,50.0,M,47.0,M,,",
                   "GPRMC,000001,A,5050.4122,N,00420.8266,E,0.0,0.0,010124,,,A"});
  // The reference starts at 23:59:58, a second before the log, and reports altitude 49 against the
  // log's 50, with the same geoid separation of 47.
  BuildTrack(reference, {"GPGGA,235958,5050.4122,N,00420.8266,E,4,12,0.5,49.0,M,47.0,M,,",
                         "GPRMC,235958,A,5050.4122,N,00420.8266,E,0.0,0.0,311223,,,A",
                         "GPGGA,000000,5050.4122,N,00420.8266,E,4,12,0.5,49.0,M,47.0,M,,",
                         "GPRMC,000000,A,5050.4122,N,00420.8266,E,0.0,0.0,010124,,,A",
                         "GPGGA,000001,5050.4122,N,00420.8266,E,4,12,0.5,49.0,M,47.0,M,,",
                         "GPRMC,000001,A,5050.4122,N,00420.8266,E,0.0,0.0,010124,,,A"});
  // Each GGA and RMC pair with the same time makes one record, so six sentences give three
  // records.
  ASSERT_EQ(log.Count(), 3);
  ASSERT_EQ(reference.Count(), 3);
  // The tracks' record times include the date from each RMC. That date moves forward at 00:00:00,
  // so the times compare across midnight without wrapping.
  const ReferenceMatch match = MatchReference(log, reference, {});
  EXPECT_EQ(match.Matched, 2);   // 00:00:00 and 00:00:01; nothing at 23:59:59 within 0.5 s
  EXPECT_EQ(match.Unmatched, 1);
  EXPECT_FALSE(match.Diffs[0].Matched);
  EXPECT_NEAR(match.Diffs[1].Delta.U, 1.0, 1e-6); // 97 m against 96 m above the ellipsoid
  EXPECT_EQ(match.Diffs[2].Quality, 4);
}

} // namespace
