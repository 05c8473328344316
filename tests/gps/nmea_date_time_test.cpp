// SetDateTime and the remembered local times behind it: results equal mktime and localtime,
// daylight saving included, also when the zone changes between calls.

#include "nmea_test_util.h"

#include "gps/local_time_cache.h"
#include "gps/nmea_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nmea_test::LocalTime;
using nmea_test::SetZone;

CivilTime PlainBreakDown(int64_t t)
{
  const time_t value = t;
  tm fields{};
  if (localtime_r(&value, &fields) == nullptr)
    return {};
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
          fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

int64_t SetDateAndClock(int64_t time, const CivilTime& c)
{
  const NMEADate date{c.Year, c.Month, c.Day};
  const NMEAClock clock{c.Hour, c.Minute, c.Second};
  GPS_NMEAParser::SetDateTime(time, &date, &clock);
  return time;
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
  const int64_t plain = LocalTime(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second);
  if (actual == plain)
    return;
  EXPECT_EQ(PlainBreakDown(actual), c);
  EXPECT_EQ(PlainBreakDown(plain), c);
}

class SetDateTimeTest : public testing::Test {
protected:
  void SetUp() override { SetZone("UTC"); }
  void TearDown() override { SetZone("UTC"); }
};

TEST_F(SetDateTimeTest, NeitherDateNorClock)
{
  int64_t time = 1234;
  GPS_NMEAParser::SetDateTime(time, nullptr, nullptr);
  EXPECT_EQ(time, 1234);
  time = 0;
  const int64_t before = ::time(nullptr);
  GPS_NMEAParser::SetDateTime(time, nullptr, nullptr);
  EXPECT_GE(time, before);
  EXPECT_LE(time, ::time(nullptr));
}

TEST_F(SetDateTimeTest, OnePartReplacesThatPartOfTheBase)
{
  const NMEAClock clock{0, 30, 15};
  int64_t time = LocalTime(2024, 2, 29, 18, 1, 2);
  GPS_NMEAParser::SetDateTime(time, nullptr, &clock);
  EXPECT_EQ(time, LocalTime(2024, 2, 29, 0, 30, 15));

  const NMEADate date{2023, 12, 31};
  GPS_NMEAParser::SetDateTime(time, &date, nullptr);
  EXPECT_EQ(time, LocalTime(2023, 12, 31, 0, 30, 15));
}

TEST_F(SetDateTimeTest, ClockWithoutBaseTakesTodaysDate)
{
  const CivilTime today = PlainBreakDown(::time(nullptr));
  const NMEAClock clock{12, 0, 0};
  int64_t time = 0;
  GPS_NMEAParser::SetDateTime(time, nullptr, &clock);
  if (PlainBreakDown(::time(nullptr)).Day != today.Day)
    GTEST_SKIP() << "midnight passed during the test";
  EXPECT_EQ(time, LocalTime(today.Year, today.Month, today.Day, 12, 0, 0));
}

TEST_F(SetDateTimeTest, AllSixFieldsZeroGiveNoTime)
{
  const NMEADate date{0, 0, 0};
  const NMEAClock clock{0, 0, 0};
  int64_t time = 77;
  GPS_NMEAParser::SetDateTime(time, &date, &clock);
  EXPECT_EQ(time, 0);
}

TEST_F(SetDateTimeTest, FieldsOutOfRangeAreNormalisedAsMktimeDoes)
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
    EXPECT_EQ(SetDateAndClock(1, c), LocalTime(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second));
  }
}

// Every minute of the days of both changes in 2024, in zones that change by one hour, by half an
// hour, and with leap seconds.
TEST_F(SetDateTimeTest, EqualsMktimeAroundDaylightSavingChanges)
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
      ExpectSameAsMktime(SetDateAndClock(1, c), c);
    }
  }
}

TEST_F(SetDateTimeTest, ClockOnABaseEqualsLocaltimeThenMktime)
{
  SetZone("Europe/Berlin");
  // Bases every 7 minutes across the change back; the clock keeps the base's date.
  const int64_t start = LocalTime(2024, 10, 26, 12, 0, 0);
  for (int64_t base = start; base < start + 36 * 3600; base += 7 * 60 + 13) {
    CivilTime c = PlainBreakDown(base);
    c.Hour = 23 - c.Hour;
    c.Minute = 59 - c.Minute;
    SCOPED_TRACE(Text(c));
    int64_t time = base;
    const NMEAClock clock{c.Hour, c.Minute, c.Second};
    GPS_NMEAParser::SetDateTime(time, nullptr, &clock);
    ExpectSameAsMktime(time, c);
  }
}

TEST_F(SetDateTimeTest, AChangeOfZoneIsSeen)
{
  const CivilTime c{2024, 7, 1, 12, 0, 0};
  const int64_t utc = SetDateAndClock(1, c);
  SetZone("Europe/Berlin");
  EXPECT_EQ(SetDateAndClock(1, c), utc - 2 * 3600);
  SetZone("America/New_York");
  EXPECT_EQ(SetDateAndClock(1, c), utc + 4 * 3600);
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
