#pragma once
// The time of day and the date that sentences give, as read from their fields, and how the
// times of two sentences compare when deciding whether they belong to one receiver epoch.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int32_t kMsPerDay = 86400 * 1000;

// A time of day: hhmmss with an optional fraction of the second.
struct NMEAClock {
  int32_t Ms = 0; // since midnight
  bool HasFraction = false;

  int Hour() const { return Ms / 3600000; }
  int Minute() const { return Ms / 60000 % 60; }
  int Second() const { return Ms / 1000 - Hour() * 3600 - Minute() * 60; }
};

struct NMEADate {
  int Year = 0;
  int Month = 0;
  int Day = 0;

  bool operator==(const NMEADate&) const = default;
};

// What the sentences of one epoch said of its time.
struct EpochStamp {
  std::optional<NMEAClock> Clock;
  std::optional<NMEADate> Date;
};

// hhmmss[.f...]: false unless six digits give a time of day (second 60 allowed for a leap
// second) and a fraction, when present, is all digits. Blanks around the field and a dot
// without digits are allowed. Fractions finer than 1 ms are cut.
bool ReadClock(const char* text, NMEAClock& clock);
// The part of a date that makes it one that cannot be: its day (a day out of 1 to 31, or one its
// month does not have), its month, or its year (outside the years the program accepts, 1980 to
// 2200), checked in that order; None for a valid date.
enum class DatePart : uint8_t { None, Day, Month, Year };
DatePart InvalidDatePart(const NMEADate& date);
// "YYYY-MM-DD" as a date the program accepts; none otherwise.
std::optional<NMEADate> ReadIsoDate(std::string_view text);
// "DD-MM-YYYY", as the program shows dates.
std::string DateText(const NMEADate& date);

// Two sentences' times name the same epoch: equal to the millisecond, or in the same second
// when either has no fraction.
bool SameEpochTime(const NMEAClock& a, const NMEAClock& b);
// Going from a time of day to a later one passed midnight: the time ran back by over 12 hours.
bool PassesMidnight(int32_t earlierMs, int32_t laterMs);
