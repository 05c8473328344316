#pragma once
// The day number of a time value, as the graph's time axis and the track export show dates:
// days since 30 December 1899 in local time, with the time of day as the fraction.

#include <cstdint>

constexpr int kDayNumber1990 = 32874; // the day number of 1 January 1990

// kDayNumber1990 + (time - T1990) / 86400, where time is in seconds (a record's milliseconds
// / 1000) and T1990 is the time of 1 January 1990 00:00:00 local time, computed once per zone.
double DayNumber(int64_t timeMs);
