// The filter's summary line over real logs, and the "Filter" field that gives each record's
// verdict to the views.

#include "nmea_test_util.h"

#include "gps/field_catalogue.h"
#include "gps/filter_summary.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/path_points.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

FilterSettings Strict()
{
  FilterSettings strict;
  strict.MaxDOP = 1.5;
  strict.MaxMoveDiff = 2;
  strict.CheckSpeedInc = true;
  strict.MaxSpeedInc = 0.5;
  strict.CheckPrevDiff = true;
  strict.MaxPrevDiff = 2;
  return strict;
}

// The numbers of "Good %d of %d: no fix %d, DOP %d[, GGA/RMC %d][, speed %d][, previous %d]".
std::vector<int> Numbers(const std::string& text)
{
  std::vector<int> numbers;
  const std::regex number("\\d+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator();
       ++it)
    numbers.push_back(std::stoi(it->str()));
  return numbers;
}

class FilterSummaryTest : public testing::Test {
protected:
  void SetUp() override
  {
    nmea_test::SetZone("UTC");
    GeoEngineInitialize();
  }

  GPSDataArray track;
};

TEST_F(FilterSummaryTest, CountsAddUpToTheBadRecordsOfRealLogs)
{
  const std::pair<FilterSettings, const char*> limits[] = {
      {FilterSettings{}, "^Good \\d+ of \\d+: no fix \\d+, DOP \\d+, GGA/RMC \\d+$"},
      {Strict(), "^Good \\d+ of \\d+: no fix \\d+, DOP \\d+, GGA/RMC \\d+, speed \\d+, previous \\d+$"},
  };
  for (const char* log : {"haicom-305N.log", "nmea-rtk.log"}) {
    ASSERT_TRUE(nmea_test::LoadWithDefaults(track, (std::string(TRACKEL_NMEA_LOG_DIR) + "/" + log).c_str()));
    for (const auto& [settings, pattern] : limits) {
      SCOPED_TRACE(std::string(log) + ": " + pattern);
      const std::string text = FilterSummary(track, settings);
      EXPECT_TRUE(std::regex_match(text, std::regex(pattern))) << text;
      int good = 0;
      for (int i = 0; i < track.Count(); ++i)
        good += IsGoodRecord(*track.Record(i), settings, track.Record(i - 1));
      const std::vector<int> numbers = Numbers(text);
      ASSERT_GE(numbers.size(), 4u);
      EXPECT_EQ(numbers[0], good);
      EXPECT_EQ(numbers[1], track.Count());
      int bad = 0;
      for (size_t k = 2; k < numbers.size(); ++k)
        bad += numbers[k];
      EXPECT_EQ(bad, track.Count() - good);
      if (settings.CheckPrevDiff) {
        EXPECT_LT(good, track.Count()); // the strict limits remove records of both logs
      }
    }
  }
}

// A growing track counted as it grows, in steps of any size, gives the counts of counting it
// whole; the first record of a step is judged against the last of the step before.
TEST_F(FilterSummaryTest, CountingAGrowingTrackInStepsGivesTheWholeCount)
{
  ASSERT_TRUE(nmea_test::LoadWithDefaults(track, (std::string(TRACKEL_NMEA_LOG_DIR) + "/nmea-rtk.log").c_str()));
  const FilterSettings strict = Strict();
  const FilterCounts whole = CountFilterGroups(track, strict);
  GPSDataArray growing;
  FilterCounts counts;
  for (int first = 0; first < track.Count();) {
    const int step = 1 + first % 7;
    for (int i = first; i < std::min(first + step, track.Count()); ++i)
      growing.Append(*track.Record(i));
    CountFilterGroupsFrom(growing, strict, first, counts);
    first = growing.Count();
  }
  EXPECT_EQ(counts.Records, whole.Records);
  EXPECT_EQ(counts.Groups, whole.Groups);
  EXPECT_GT(whole.Count(FilterGroup::PrevDiff) + whole.Count(FilterGroup::SpeedInc), 0);
}

// The summary and the path judge alike: with the interval 0 the path takes as many good
// records as the summary counts, whichever type is chosen, on logs of both types or of one.
// Records at the pole, at (0, 0) degrees, with a refused latitude or still searching are no
// fix for both.
TEST_F(FilterSummaryTest, TheSummarysGoodRecordsAreThePathsGoodPoints)
{
  const char* const positions[] = {"4807.038,N,01131.000,E", "9000.000,N,01131.000,E",
                                   "0000.000,N,00000.000,E", "9000.001,N,01131.000,E",
                                   ",,,",                   "4807.039,N,01131.001,E"};
  for (const char* types : {"GGA RMC", "GGA", "RMC"}) {
    SCOPED_TRACE(types);
    const std::string wanted = types;
    std::vector<std::string> bodies;
    for (int second = 0; const std::string position : positions) {
      const std::string time = "12000" + std::to_string(second++);
      const bool fix = position != ",,,";
      if (wanted.find("GGA") != std::string::npos)
        bodies.push_back("GPGGA," + time + "," + position + (fix ? ",1" : ",0") +
                         ",08,0.9,545.4,M,46.9,M,,");
      if (wanted.find("RMC") != std::string::npos)
        bodies.push_back("GPRMC," + time + (fix ? ",A," : ",V,") + position + ",0.0,,010124,,,A");
    }
    track.Clear();
    nmea_test::BuildTrackRefusing(track, bodies);
    ASSERT_EQ(track.Count(), 6);
    const FilterCounts counts = CountFilterGroups(track, FilterSettings{});
    EXPECT_EQ(counts.Count(FilterGroup::Good), 2);
    EXPECT_EQ(counts.Count(FilterGroup::NoFix), 4);
    for (PathType type : {PathType::GGA, PathType::RMC}) {
      PathPoints path;
      ASSERT_TRUE(path.Recalculate(track, FilterSettings{}, 0, AvailablePathType(track, type)));
      EXPECT_EQ(path.GoodPoints.Indexes, (std::vector<int>{0, 5}));
    }
  }
}

// The field shows the reason and numbers the check; the colour of the graph comes from the
// same verdict, so on every record of the logs the two agree.
TEST_F(FilterSummaryTest, TheFilterFieldAgreesWithTheGoodStateOnEveryRecord)
{
  const int field = FieldIdFromText("Filter");
  ASSERT_EQ(field, 41);
  EXPECT_TRUE(IsNumericField(field));
  const FilterSettings strict = Strict();
  for (const char* log : {"haicom-305N.log", "hemi.log", "navisys-gr8013.log", "nmea-rtk.log",
                          "quectel-eg25-g.log", "st-teseo-liv3f.log", "telit-he910.log",
                          "ublox-8.log", "ublox-neo-m9n-nmea.log"}) {
    SCOPED_TRACE(log);
    ASSERT_TRUE(nmea_test::LoadWithDefaults(track, (std::string(TRACKEL_NMEA_LOG_DIR) + "/" + log).c_str()));
    for (const FilterSettings* settings : {static_cast<const FilterSettings*>(nullptr), &strict}) {
      track.SetFilter(settings);
      for (int i = 0; i < track.Count(); ++i) {
        const bool good = IsGoodRecord(*track.Record(i), track.Filter(), track.Record(i - 1));
        ASSERT_EQ(GetFieldText(track, i, field).empty(), good) << i;
        ASSERT_EQ(GetFieldValue(track, i, field) == 0, good) << i;
      }
    }
    track.SetFilter(nullptr);
  }
}

} // namespace
