#pragma once
// The scale's label texts: a day number through a date-time pattern, a number through a number
// pattern.
//
// Date-time patterns: 'text' and "text" are literal; d, dd (day), ddd, dddd (day name), ddddd,
// dddddd (short and long date); m, mm (month, or minutes right after an hour), mmm, mmmm (month
// name); yy, yyyy (year); h, hh (hour); n, nn (minute); s, ss (second); z, zzz (millisecond);
// t, tt (short and long time); c (short date and long time); am/pm and a/p (a 12-hour clock with
// the marker in the pattern's case), ampm (the locale's marker). Specifiers ignore case; any other
// character is literal.
//
// Number patterns: # an optional digit, 0 a required digit, . the decimal point (the value is
// rounded to as many places as follow it; trailing optional zeros are dropped), , a thousands
// separator anywhere among the integer digits; quoted and other characters are literal and keep
// their place before or after the digits.

#include <QString>

QString FormatDateTimePattern(const QString& pattern, double dayNumber);
QString FormatNumberPattern(const QString& pattern, double value);
