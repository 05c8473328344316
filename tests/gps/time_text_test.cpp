// Record times as text: the sentences' UTC unless local time is asked for, which always names
// its zone; exports ask for UTC whatever the display zone is.

#include "gps/day_number.h"
#include "gps/time_text.h"

#include "common/scoped_global.h"
#include "nmea_test_util.h"

#include <gtest/gtest.h>

namespace {

using nmea_test::UtcTime;

// Runs in Berlin's zone with UTC shown, then restores the zone and the display zone.
class TimeTextTest : public testing::Test {
protected:
  void TearDown() override { SetDisplayZone(TimeZoneShown::Utc); }

private:
  ScopedGlobal<ZoneName> m_zone{SetZoneName, "Europe/Berlin"};
};

TEST_F(TimeTextTest, UtcOrLocalWithTheZonesName)
{
  const int64_t winter = UtcTime(2019, 3, 31, 0, 59, 59);
  const int64_t summer = UtcTime(2019, 3, 31, 1, 0, 0); // Berlin skips 02:00 to 03:00
  const int64_t fallBack = UtcTime(2019, 10, 27, 0, 30, 0);
  const struct {
    int64_t ms;
    const char* format;
    TimeZoneShown zone;
    const char* expected;
  } cases[] = {
      {winter, kRecordTimeFormat, TimeZoneShown::Utc, "31-03-2019 00:59:59"},
      {summer, kRecordTimeFormat, TimeZoneShown::Utc, "31-03-2019 01:00:00"},
      {summer + 379, kRecordTimeFormat, TimeZoneShown::Utc, "31-03-2019 01:00:00.379"},
      {summer, kNamedTimeFormat, TimeZoneShown::Utc, "31-03-2019 01:00:00 UTC"},
      {winter, kRecordTimeFormat, TimeZoneShown::Local, "31-03-2019 01:59:59 CET"},
      {summer, kRecordTimeFormat, TimeZoneShown::Local, "31-03-2019 03:00:00 CEST"},
      {summer + 300, kNamedTimeFormat, TimeZoneShown::Local, "31-03-2019 03:00:00.3 CEST"},
      // One local hour twice at the end of summer time: the zone tells them apart.
      {fallBack, "%H:%M", TimeZoneShown::Local, "02:30 CEST"},
      {fallBack + 3600000, "%H:%M", TimeZoneShown::Local, "02:30 CET"},
      {0, kRecordTimeFormat, TimeZoneShown::Local, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(TimeText(c.ms, c.format, c.zone), c.expected);
  }
}

TEST_F(TimeTextTest, TheDisplayZoneIsTheDefaultAndExportsAskForUtc)
{
  const int64_t summer = UtcTime(2019, 7, 1, 12, 0, 0);
  EXPECT_EQ(DisplayZone(), TimeZoneShown::Utc);
  EXPECT_EQ(TimeText(summer), "01-07-2019 12:00:00");
  SetDisplayZone(TimeZoneShown::Local);
  EXPECT_EQ(TimeText(summer), "01-07-2019 14:00:00 CEST");
  EXPECT_EQ(TimeText(summer, "%Y-%m-%dT%H:%M:%SZ", TimeZoneShown::Utc), "2019-07-01T12:00:00Z");
}

TEST(TimeFromDayNumberTest, UndoesDayNumberToTheMillisecond)
{
  for (const int64_t ms : {UtcTime(2019, 4, 12, 0, 39, 56) + 379, UtcTime(1990, 1, 1, 0, 0, 0),
                           UtcTime(2038, 1, 20, 6, 0, 0) + 1, int64_t{-1500}}) {
    SCOPED_TRACE(ms);
    EXPECT_EQ(TimeFromDayNumber(DayNumber(ms)), ms);
  }
  EXPECT_EQ(TimeFromDayNumber(kDayNumber1970 + 0.5), 43200000);
}

} // namespace
