/*
 * Parses a sentence's time-of-day field into an NMEAClock and an ISO date text into an NMEADate,
 * and checks dates against the accepted range. It also formats dates for display and compares two
 * clocks to decide whether they share an epoch or crossed midnight. ReadClock writes the clock
 * only after every check passes. ReadIsoDate leaves range and month-length checks to
 * InvalidDatePart.
 */
#include "epoch_time.h"

#include "nmea_conversions.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMsPerSecond = 1000;
// This is 43,200,000 ms; PassesMidnight needs a backward jump larger than this.
constexpr int32_t kHalfDayMs = kMsPerDay / 2;
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2200;

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

int TwoDigits(const char* text)
{
  return (text[0] - '0') * 10 + (text[1] - '0');
}

// The digits after the decimal point as milliseconds, up to the first other character;
// text is left there.
int ReadFraction(const char*& text)
{
  int ms = 0;
  // Each digit weighs a tenth of the one before: ".25" gives 200 + 50 = 250. From the fourth digit
  // on the scale is 0, so finer digits are consumed but add nothing.
  for (int scale = 100; IsDigit(*text); ++text, scale /= 10)
    ms += (*text - '0') * scale;
  return ms;
}

bool IsLeapYear(int year)
{
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, which InvalidDatePart checks before calling. February gets 29 days
  // in 2000 and 2024 but 28 in 2100.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace

bool ReadClock(const char* field, NMEAClock& clock)
{
  // Some receivers write blanks around the field (" 222519", "222517 ").
  const char* text = SkipBlanks(field);
  for (int i = 0; i < 6; ++i) {
    if (!IsDigit(text[i]))
      return false;
  }
  const int hour = TwoDigits(text);
  const int minute = TwoDigits(text + 2);
  const int second = TwoDigits(text + 4);
  // Second 60 passes here so that the leap second can be folded below.
  if (hour > 23 || minute > 59 || second > 60)
    return false;
  const char* rest = text + 6;
  int ms = 0;
  bool hasFraction = false; // "hhmmss." (a dot without digits) is the whole second
  if (*rest == '.') {
    const char* digits = ++rest;
    ms = ReadFraction(rest);
    // The fraction counts only when at least one digit followed the dot.
    hasFraction = rest != digits;
  }
  // Anything but blanks after the time or fraction rejects the field, such as "12a" or a second
  // dot.
  if (*SkipBlanks(rest) != 0)
    return false;
  // A leap second is kept as the last millisecond of its minute: times stay in order and
  // within their day.
  if (second == 60)
    ms = kMsPerSecond - 1;
  // Example: 22:25:19.5 gives ((22*60+25)*60+19)*1000+500 = 80,719,500. A leap second 23:59:60,
  // with or without a fraction, becomes 86,399,999.
  clock.Ms = ((hour * 60 + minute) * 60 + std::min(second, 59)) * kMsPerSecond + ms;
  clock.HasFraction = hasFraction;
  return true;
}

DatePart InvalidDatePart(const NMEADate& date)
{
  constexpr int kMaxDay = 31;
  // The day range is checked first, so day 0 or 32 is reported even when the month is also bad.
  // The month must be valid before DaysInMonth indexes its table.
  if (date.Day < 1 || date.Day > kMaxDay)
    return DatePart::Day;
  if (date.Month < 1 || date.Month > 12)
    return DatePart::Month;
  if (date.Year < kFirstYear || date.Year > kLastYear)
    return DatePart::Year;
  if (date.Day > DaysInMonth(date.Year, date.Month))
    return DatePart::Day;
  return DatePart::None;
}

std::optional<NMEADate> ReadIsoDate(std::string_view text)
{
  constexpr size_t kLength = 10; // YYYY-MM-DD
  const auto digits = [text](size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
      // A non-digit makes that part -1, which InvalidDatePart then rejects as out of range.
      if (!IsDigit(text[i]))
        return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  // The length is checked before any digit is read, so every text[i] in the lambda stays inside
  // the view.
  if (text.size() != kLength || text[4] != '-' || text[7] != '-')
    return std::nullopt;
  const NMEADate date{digits(0, 4), digits(5, 2), digits(8, 2)};
  if (InvalidDatePart(date) != DatePart::None)
    return std::nullopt;
  return date;
}

std::string DateText(const NMEADate& date)
{
  char text[16];
  // Day first: 5 March 2024 gives "05-03-2024".
  snprintf(text, sizeof text, "%02d-%02d-%04d", date.Day, date.Month, date.Year);
  return text;
}

bool SameEpochTime(const NMEAClock& a, const NMEAClock& b)
{
  // Milliseconds are compared only when both clocks carry a fraction. Otherwise whole seconds
  // decide: 12:00:00 matches 12:00:00.400, but 12:00:00.400 and 12:00:00.900 with fractions do not
  // match.
  if (a.HasFraction && b.HasFraction)
    return a.Ms == b.Ms;
  return a.Ms / kMsPerSecond == b.Ms / kMsPerSecond;
}

bool PassesMidnight(int32_t earlierMs, int32_t laterMs)
{
  // Example: from 23:59:59 (86,399,000) to 00:00:01 (1,000) the time runs back 86,398,000 ms,
  // which is over the half day, so midnight passed. A step back of a few seconds does not count.
  return earlierMs - laterMs > kHalfDayMs;
}
