#pragma once
// Day numbers as the graph's time axis shows them: days since 30 December 1899 in UTC, the time
// of day as the fraction.

#include <QDateTime>

constexpr double kDaySecond = 1.0 / 86400.0;
constexpr double kDayMinute = 1.0 / 1440.0;

// The calendar date and time of a day number, rounded to the nearest millisecond, as a UTC
// date-time so that no daylight-saving rule moves it; invalid for a day number that is not finite
// or lies beyond the calendar's years 1..9999.
QDateTime DayNumberToDateTime(double dayNumber);
// The day number of a date-time's calendar date and time of day, in its own time spec.
double DateTimeToDayNumber(const QDateTime& dateTime);
// The current UTC date-time as a day number, on the records' scale.
double NowDayNumber();
