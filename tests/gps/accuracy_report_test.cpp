// The accuracy report of a track: which records count, the reference it is held against, and
// the figures of the log as a whole (availability, time to first fix, quality shares).

#include "nmea_test_util.h"

#include "gps/accuracy_report.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/reference_match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using enum AccuracyFigure;

// At 11 deg 31' E; without a latitude, a record without a position.
std::string Gga(const char* time, const std::string& lat, int quality)
{
  const std::string position = lat.empty() ? ",,," : lat + ",N,01131.000,E";
  // The fields after the quality follow NMEA GGA: satellite count, HDOP 0.9, altitude 545.4 m and
  // geoid separation 46.9 m.
  return std::string("GPGGA,") + time + "," + position + "," + std::to_string(quality) +
         ",08,0.9,545.4,M,46.9,M,,";
}

// A receiver at rest, 1 Hz: two records before its first fix, an epoch missing at 12:00:06.
const std::vector<std::string> kStill = {
    Gga("120000", "", 0),          Gga("120001", "", 0),          Gga("120002", "4807.0380", 1),
    Gga("120003", "4807.0390", 1), Gga("120004", "4807.0380", 1), Gga("120005", "4807.0390", 1),
    Gga("120007", "4807.0385", 4), Gga("120008", "4807.0385", 1),
};
constexpr double kLat = 48 + 7.0385 / 60; // the mean of the fixes
constexpr double kLon = 11 + 31.0 / 60;
// Altitude plus geoid separation gives the height above the ellipsoid.
constexpr double kHeight = 545.4 + 46.9;

class AccuracyReportTest : public testing::Test {
protected:
  void SetUp() override
  {
    nmea_test::SetZone("UTC");
    ASSERT_TRUE(GeoEngineInitialize());
    nmea_test::BuildTrack(track, kStill);
    // Every sentence becomes a record, including the two without a position.
    ASSERT_EQ(track.Count(), 8);
  }

  AccuracyReport Report(const AccuracyOptions& options) const
  {
    return ComputeAccuracy(track, filter, options);
  }

  GPSDataArray track;
  FilterSettings filter;
};

double ValueOf(const AccuracyReport& report, AccuracyFigure figure)
{
  // A missing figure fails with its key and stated reason, and yields −1.
  EXPECT_TRUE(report.Get(figure).Value.has_value()) << FigureInfo(figure).Key << ": " << report.Get(figure).Reason;
  return report.Get(figure).Value.value_or(-1);
}

TEST_F(AccuracyReportTest, TheLogsFiguresAgainstTheMeanPosition)
{
  const AccuracyReport report = Report({});
  // The two records without a position are left out, so 6 of the 8 count.
  EXPECT_EQ(ValueOf(report, Count), 6);
  EXPECT_NEAR(ValueOf(report, MeanLat), kLat, 1e-9);
  EXPECT_NEAR(ValueOf(report, MeanLon), kLon, 1e-9);
  EXPECT_NEAR(ValueOf(report, MeanHeight), kHeight, 1e-9);
  // 0.001 minute of latitude is 1.853 m: four records lie 0.93 m from the mean, two on it.
  EXPECT_NEAR(ValueOf(report, Cep50), 0.926, 0.001);
  // The sample deviation of four 0.926 m offsets and two of zero is √(4·0.926²/5).
  EXPECT_NEAR(ValueOf(report, SigmaN), 0.926 * std::sqrt(4.0 / 5), 0.001);
  // Every record shares one longitude.
  EXPECT_NEAR(ValueOf(report, SigmaE), 0, 1e-6);
  EXPECT_EQ(report.Get(RmsH).Reason, "needs a reference point or log");
  EXPECT_EQ(report.Get(Matched).Reason, "with a reference log only");
  EXPECT_NEAR(ValueOf(report, Availability), 6.0 / 9, 1e-12); // 9 epochs expected, 6 fixes
  EXPECT_EQ(report.ExpectedEpochs, 9);
  // The first record with a position is at 12:00:02, two seconds after the first record.
  EXPECT_EQ(ValueOf(report, Ttff), 2);
  ASSERT_EQ(report.Samples.size(), 6u);
  // Record is the index in the track; record 2 is the first with a position.
  EXPECT_EQ(report.Samples.front().Record, 2);
  EXPECT_EQ(report.Samples.back().Quality, 1);
  ASSERT_TRUE(report.Origin.has_value());
  EXPECT_NEAR(report.Origin->Height, kHeight, 1e-9);
  // The shares count all 8 records: 2 of quality 0, 5 of 1 and 1 of 4.
  EXPECT_EQ(QualitySharesText(report.Qualities), "invalid 25.0 %, gps 62.5 %, rtk_fixed 12.5 %");
}

TEST_F(AccuracyReportTest, AgainstAPoint)
{
  AccuracyOptions options;
  options.Reference = ReferenceKind::Point;
  // The point lies at 4807.0380, where the first and third positioned records are, and 1 m below
  // every record's height.
  options.Point = {48 + 7.038 / 60, kLon, kHeight - 1};
  options.PointHasHeight = true;
  AccuracyReport report = Report(options);
  // The records at 4807.0390 lie 0.001 minute, 1.853 m, north of the point. MaxHTime gives the
  // first of them, record 3, in seconds.
  EXPECT_NEAR(ValueOf(report, MaxH), 1.853, 0.001);
  EXPECT_NEAR(ValueOf(report, RmsV), 1, 1e-3);
  EXPECT_NEAR(ValueOf(report, MaxHTime) - static_cast<double>(track.Record(3)->Time) / 1000, 0, 1e-9);
  EXPECT_NEAR(report.Samples[0].E, 0, 1e-6); // the first fix lies on the point
  EXPECT_NEAR(report.Samples[0].N, 0, 1e-6);
  options.PointHasHeight = false;
  report = Report(options);
  EXPECT_EQ(report.Get(RmsV).Reason, "the reference point has no height");
  EXPECT_TRUE(report.Get(RmsH).Value.has_value());
}

TEST_F(AccuracyReportTest, RecordsChosenByFilterAndQuality)
{
  const struct Case {
    const char* name;
    RecordChoice records;
    std::optional<uint16_t> qualities;
    double count;
  } cases[] = {
      {"good", RecordChoice::Good, std::nullopt, 6},
      {"all with a position", RecordChoice::All, std::nullopt, 6},
      {"rtk fixed only", RecordChoice::Good, 1u << 4, 1},
      {"float only", RecordChoice::Good, 1u << 5, 0},
  };
  // Bit q of a mask selects GGA quality q. 1 << 4 keeps the single quality-4 record; 1 << 5 asks
  // for quality 5, which no record has.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AccuracyOptions options;
    options.Records = c.records;
    options.Qualities = c.qualities;
    EXPECT_EQ(ValueOf(Report(options), Count), c.count);
  }
  // Every sentence carries 0.9 as its DOP, above the 0.5 limit.
  filter.MaxDOP = 0.5; // every record fails: none is good, yet all have a position
  AccuracyOptions all;
  all.Records = RecordChoice::All;
  // Default options take good records only.
  EXPECT_EQ(ValueOf(Report({}), Count), 0);
  EXPECT_EQ(ValueOf(Report(all), Count), 6);
}

// Fewer than 2 records used: what exists is given, the rest says why not.
TEST_F(AccuracyReportTest, OneRecordGivesTheFiguresThatExist)
{
  AccuracyOptions options;
  options.Qualities = 1u << 4;
  const AccuracyReport one = Report(options);
  EXPECT_NEAR(ValueOf(one, MeanLat), kLat, 1e-9);
  // A single record is its own mean, so its distance is 0.
  EXPECT_EQ(ValueOf(one, Cep50), 0);
  // Time to first position counts only records that pass the mask: the quality-4 one at 12:00:07.
  EXPECT_EQ(ValueOf(one, Ttff), 7);
  EXPECT_EQ(one.Get(SigmaE).Reason, "needs at least 2 records");
  EXPECT_EQ(one.Get(Drms2).Reason, "needs at least 2 records");
  options.Qualities = 1u << 5;
  const AccuracyReport none = Report(options);
  EXPECT_EQ(none.Get(MeanLat).Reason, "no records used");
  EXPECT_EQ(none.Get(Cep95).Reason, "no records used");
  EXPECT_EQ(none.Get(Ttff).Reason, "no good fix in the log");
  // Availability describes the whole log, so it stays defined when no record is used.
  EXPECT_TRUE(none.Get(Availability).Value.has_value());
}

TEST_F(AccuracyReportTest, AgainstAReferenceLog)
{
  AccuracyOptions options;
  options.Reference = ReferenceKind::Log;
  EXPECT_EQ(Report(options).ReferenceNote, "No reference log loaded");

  // Every used record pairs with itself, so all offsets are zero, and a log reference sets no
  // Origin.
  track.SetReference(MatchReference(track, track, {})); // the log against itself
  AccuracyReport report = Report(options);
  EXPECT_EQ(ValueOf(report, Matched), 6);
  EXPECT_EQ(ValueOf(report, Unmatched), 0);
  EXPECT_EQ(ValueOf(report, RmsH), 0);
  EXPECT_EQ(ValueOf(report, RmsV), 0);
  EXPECT_FALSE(report.Origin.has_value());

  GPSDataArray later;
  // This reference starts an hour after the track ends, so no record finds a match.
  nmea_test::BuildTrack(later, {Gga("130000", "4807.0380", 4), Gga("130001", "4807.0380", 4)});
  track.SetReference(MatchReference(track, later, {}));
  report = Report(options);
  EXPECT_EQ(report.ReferenceNote, kNoReferenceInSpan);
  EXPECT_EQ(ValueOf(report, Unmatched), 6);
  EXPECT_EQ(report.Get(Cep50).Reason, kNoReferenceInSpan);
  EXPECT_EQ(report.Get(MeanLat).Reason, kNoReferenceInSpan);
}

TEST(AccuracyQualities, ListsOfNamesOrNumbers)
{
  const struct {
    const char* list;
    std::optional<uint16_t> qualities;
  } cases[] = {
      {"rtk_fixed", 1u << 4},     {"4,5", 3u << 4},    {"gps,dgps,0", 7u},
      {"rtk_fixed,", std::nullopt}, {"", std::nullopt}, {"9", std::nullopt},
      {"RTK", std::nullopt},       {"-1", std::nullopt},
  };
  // Names and numbers both set bit q for quality q: gps, dgps and 0 give bits 1, 2 and 0, which is
  // 7. A trailing comma, an empty list, 9, an unlisted name or a negative number gives nullopt.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(ParseQualityList(c.list), c.qualities);
  }
  EXPECT_STREQ(QualityName(kNoQuality), "no_gga");
  EXPECT_STREQ(QualityName(12), "unknown");
}

} // namespace
