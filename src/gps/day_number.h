#pragma once
// The day number of a time value, as the graph's time axis and the track export show dates:
// days since 30 December 1899 in UTC, with the time of day as the fraction.

#include <cstdint>

constexpr int kDayNumber1970 = 25569; // the day number of 1 January 1970

// kDayNumber1970 + timeMs / 86,400,000: time values count from 1970 in UTC.
double DayNumber(int64_t timeMs);
// The time value of a day number, rounded to the millisecond: the inverse of DayNumber, for
// the graph's axis labels.
int64_t TimeFromDayNumber(double dayNumber);
