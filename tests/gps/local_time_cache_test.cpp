// The remembered local times: results equal mktime and localtime, daylight saving included,
// also when the zone changes between calls.

#include "nmea_test_util.h"

#include "gps/local_time_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nmea_test::SetZone;

// mktime in seconds, as the cache gives it.
int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second)
{
  return nmea_test::LocalTime(year, month, day, hour, minute, second) / 1000;
}

CivilTime PlainBreakDown(int64_t t)
{
  const time_t value = t;
  tm fields{};
  if (localtime_r(&value, &fields) == nullptr)
    return {};
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
          fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

int64_t MakeTime(const CivilTime& c)
{
  static LocalTimeCache cache;
  cache.DropOnZoneChange();
  return cache.MakeTime(c);
}

std::string Text(const CivilTime& c)
{
  char text[64];
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.Year, c.Month, c.Day, c.Hour,
           c.Minute, c.Second);
  return text;
}

// In the repeated hour of a change back, mktime itself may give either reading (it starts from
// the offset of its previous call); both are right when they show the wall clock asked for.
void ExpectSameAsMktime(int64_t actual, const CivilTime& c)
{
  const int64_t plain = LocalSeconds(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second);
  if (actual == plain)
    return;
  EXPECT_EQ(PlainBreakDown(actual), c);
  EXPECT_EQ(PlainBreakDown(plain), c);
}

class MakeTimeTest : public testing::Test {
protected:
  void SetUp() override { SetZone("UTC"); }
  void TearDown() override { SetZone("UTC"); }
};

TEST_F(MakeTimeTest, FieldsOutOfRangeAreNormalisedAsMktimeDoes)
{
  SetZone("Europe/Berlin");
  const CivilTime cases[] = {
      {2024, 1, 1, 24, 0, 0},   {2024, 2, 30, 10, 0, 0}, {2024, 13, 1, 0, 0, 0},
      {2024, 3, 0, 0, 0, 0},    {2024, 6, 1, 10, 75, 0}, {2024, 6, 1, 10, 59, 60},
      {2024, 6, 1, 10, 0, 99},  {2024, 6, 1, -1, 0, 0},  {2024, 6, 1, 10, -5, 0},
      {2000, 0, 0, 99, 99, 99},
  };
  for (const CivilTime& c : cases) {
    SCOPED_TRACE(Text(c));
    EXPECT_EQ(MakeTime(c), LocalSeconds(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second));
  }
}

// Every minute of the days of both changes in 2024, in zones that change by one hour, by half an
// hour, and with leap seconds.
TEST_F(MakeTimeTest, EqualsMktimeAroundDaylightSavingChanges)
{
  struct Day {
    const char* zone;
    int year, month, day;
  };
  const Day days[] = {
      {"Europe/Berlin", 2024, 3, 31},        {"Europe/Berlin", 2024, 10, 27},
      {"Australia/Lord_Howe", 2024, 4, 7},   {"Australia/Lord_Howe", 2024, 10, 6},
      {"right/Europe/Berlin", 2016, 12, 31}, {"right/Europe/Berlin", 2017, 1, 1},
      {"America/New_York", 2024, 3, 10},     {"America/New_York", 2024, 11, 3},
  };
  for (const Day& d : days) {
    SCOPED_TRACE(d.zone);
    SetZone(d.zone);
    for (int minute = -60; minute < 25 * 60; ++minute) {
      const CivilTime c{d.year, d.month, d.day, minute / 60, (minute + 60) % 60, minute % 7};
      SCOPED_TRACE(Text(c));
      ExpectSameAsMktime(MakeTime(c), c);
    }
  }
}

TEST_F(MakeTimeTest, AChangeOfZoneIsSeen)
{
  const CivilTime c{2024, 7, 1, 12, 0, 0};
  const int64_t utc = MakeTime(c);
  SetZone("Europe/Berlin");
  EXPECT_EQ(MakeTime(c), utc - 2 * 3600);
  SetZone("America/New_York");
  EXPECT_EQ(MakeTime(c), utc + 4 * 3600);
}

TEST(LocalTimeCacheTest, BreakDownEqualsLocaltime)
{
  const char* const zones[] = {"Europe/Berlin", "Australia/Lord_Howe", "right/Europe/Berlin"};
  for (const char* zone : zones) {
    SCOPED_TRACE(zone);
    SetZone(zone);
    LocalTimeCache cache;
    cache.DropOnZoneChange();
    // Across the change back of 2024 and the leap second at the end of 2016.
    const int64_t starts[] = {1729900800, 1483142400};
    for (int64_t start : starts) {
      for (int64_t t = start; t < start + 2 * 86400; t += 37)
        ASSERT_EQ(cache.BreakDown(t), PlainBreakDown(t)) << t;
    }
  }
  SetZone("UTC");
}

} // namespace
