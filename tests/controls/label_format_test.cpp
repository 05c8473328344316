/*
 * Tests the day-number conversions and the two pattern formatters that build label text. Day
 * numbers count days from 30 December 1899 in UTC, with the fraction as the time of day.
 * FormatDateTimePattern renders them through a specifier pattern, and FormatNumberPattern renders
 * doubles through # and 0 digit patterns. Tests that touch the time zone or the default locale set
 * it for that test and put it back.
 */
#include "controls/label_format.h"

#include "controls/day_time.h"

#include "common/scoped_global.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Builds the moment in UTC, so the expected day numbers hold whatever the local zone.
double Day(int year, int month, int day, int hour, int minute, int second, int msec = 0)
{
  return DateTimeToDayNumber(
      QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC));
}

TEST(DayTimeTest, DayNumbersCountFrom30December1899)
{
  EXPECT_DOUBLE_EQ(Day(1899, 12, 30, 0, 0, 0), 0);
  EXPECT_DOUBLE_EQ(Day(1990, 1, 1, 0, 0, 0), 32874);
  EXPECT_DOUBLE_EQ(Day(1990, 1, 1, 12, 0, 0), 32874.5);
  // -0.25 is six hours before day 0, so the date falls on the 29th.
  EXPECT_DOUBLE_EQ(Day(1899, 12, 29, 18, 0, 0), -0.25);
  EXPECT_EQ(DayNumberToDateTime(32874.75), QDateTime(QDate(1990, 1, 1), QTime(18, 0), Qt::UTC));
  EXPECT_EQ(DayNumberToDateTime(-0.25), QDateTime(QDate(1899, 12, 29), QTime(18, 0), Qt::UTC));
  // Rounded to the millisecond, carrying into the next day.
  EXPECT_EQ(DayNumberToDateTime(32875 - 1e-10), QDateTime(QDate(1990, 1, 2), QTime(0, 0), Qt::UTC));
  // Values QDateTime cannot hold, and NaN, give an invalid result rather than a date.
  EXPECT_FALSE(DayNumberToDateTime(1e300).isValid());
  EXPECT_FALSE(DayNumberToDateTime(std::nan("")).isValid());
  EXPECT_TRUE(DayNumberToDateTime(2958465.9).isValid()) << "9999-12-31";
}

// Runs in a zone far from UTC, then restores the zone the test started in.
class AwayFromUtcTest : public testing::Test {
private:
  ScopedGlobal<ZoneName> m_zone{SetZoneName, "Asia/Kolkata"};
};

// Now is on the records' UTC scale: a window opened before a track is filled shows the present.
TEST_F(AwayFromUtcTest, NowIsTheUtcDayNumber)
{
  // time() counts seconds from 1970, so dividing by 86400 gives days, and adding 25569, the day
  // number of 1 January 1970, moves them onto this scale.
  const double utcNow = static_cast<double>(time(nullptr)) / 86400 + 25569;
  // Five seconds of slack covers the gap between the two reads.
  EXPECT_NEAR(NowDayNumber(), utcNow, 5 * kDaySecond);
}

// A locale's time format that names a zone names UTC, which the day numbers are in.
TEST_F(AwayFromUtcTest, TimeFormatsNameUtc)
{
  const QLocale saved;
  QLocale::setDefault(QLocale::c()); // its long time format is "HH:mm:ss t"
  const double t = Day(2019, 3, 31, 1, 30, 0);
  // tt is the locale's long time format, and its zone part prints UTC even though the process zone
  // is Asia/Kolkata.
  EXPECT_EQ(FormatDateTimePattern(QStringLiteral("tt"), t).toStdString(), "01:30:00 UTC");
  EXPECT_TRUE(
      FormatDateTimePattern(QStringLiteral("c"), t).endsWith(QStringLiteral(" 01:30:00 UTC")));
  QLocale::setDefault(saved);
}

TEST(DateTimePatternTest, Specifiers)
{
  const double t = Day(2024, 3, 5, 14, 7, 9, 123);
  // The table covers: mm as minutes after hh and as month elsewhere, specifiers that ignore case,
  // zzz as padded and z as bare milliseconds, am/pm markers in the case they are written, quoted
  // literals in either quote kind with an unclosed quote running to the end, rounding to the
  // millisecond before seconds show, and an empty result for a number too large to be a date.
  const struct {
    const char* pattern;
    double day;
    const char* expected;
  } cases[] = {
      {"hh':'nn':'ss'\r'mm'.'dd'.'yyyy", t, "14:07:09\r03.05.2024"},
      {"yyyy-mm-dd hh:nn", t, "2024-03-05 14:07"},
      {"d/m/yy", t, "5/3/24"},
      {"h:m", t, "14:7"},
      {"hh:mm:ss", t, "14:07:09"},
      {"HH:NN:SS DD.MM.YYYY", t, "14:07:09 05.03.2024"},
      {"s.zzz z", t, "9.123 123"},
      {"hh:nn am/pm", t, "02:07 pm"},
      {"h A/P", t, "2 P"},
      {"h AM/PM", Day(2024, 3, 5, 0, 30, 0), "12 AM"},
      {"'yyyy' yyyy", t, "yyyy 2024"},
      {"\"at\" hh", t, "at 14"},
      {"'unclosed", t, "unclosed"},
      {"hh:nn:ss", Day(2024, 3, 5, 12, 0, 3) + 0.4e-3 * kDaySecond - 1e-12, "12:00:03"},
      {"hh:nn:ss", Day(2024, 3, 5, 12, 0, 4) - 1e-11, "12:00:04"},
      {"hh:nn", 1e300, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FormatDateTimePattern(QString::fromUtf8(c.pattern), c.day).toStdString(), c.expected);
  }
}

TEST(DateTimePatternTest, NamesComeFromTheLocale)
{
  const QLocale saved;
  QLocale::setDefault(QLocale::c());
  // Day, month and weekday names come from the default locale, set to C here.
  EXPECT_EQ(
      FormatDateTimePattern(QStringLiteral("dddd d mmmm, ddd mmm"), Day(2024, 3, 5, 14, 7, 9)),
      QStringLiteral("Tuesday 5 March, Tue Mar"));
  QLocale::setDefault(saved);
}

TEST(NumberPatternTest, OptionalAndRequiredDigits)
{
  // The table shows that # prints a digit only when needed and 0 always does. ##.### drops the
  // leading zero of 0.5 but still prints 0 for zero. Halves round away from zero (2.5 to 3, -7.5
  // to -008). A result that rounds to zero loses its sign, commas group thousands, and quoted or
  // plain text passes through.
  const struct {
    const char* pattern;
    double value;
    const char* expected;
  } cases[] = {
      {"##0.##", 0, "0"},
      {"##0.##", 1.5, "1.5"},
      {"##0.##", 2.456, "2.46"},
      {"##0.##", 1234.5, "1234.5"},
      {"##0.##", -2.5, "-2.5"},
      {"##0.##", -0.001, "0"},
      {"##0.##", 0.1 * 3, "0.3"},
      {"##0.##", 10, "10"},
      {"##0.##", 0.999, "1"},
      {"##.###", 0.5, ".5"},
      {"##.###", 12, "12"},
      {"##.###", 3.14159, "3.142"},
      {"##.###", 0, "0"},
      {"##.###", -0.25, "-.25"},
      {"0.00", 1.5, "1.50"},
      {"000", 7, "007"},
      {"000", -7.5, "-008"},
      {"#,##0", 1234567, "1,234,567"},
      {"#,##0.0", -1234.56, "-1,234.6"},
      {"0.0 'km'", 2, "2.0 km"},
      {"x=#0", 4, "x=4"},
      {"#.#", 0.96, "1"},
      {"#", 2.5, "3"},
      {"#", 3.5, "4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " " << c.value);
    EXPECT_EQ(FormatNumberPattern(QString::fromUtf8(c.pattern), c.value).toStdString(), c.expected);
  }
}

} // namespace
