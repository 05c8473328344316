/*
 * Converts between QDateTime and day numbers counted from 30 December 1899, splitting whole days
 * from milliseconds of the day.
 */
#include "day_time.h"

#include <cmath>

namespace {

const QDate kDayZero(1899, 12, 30);
constexpr double kMsecPerDay = 86400000.0;
// 0001-01-01 and 9999-12-31 as day numbers.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958466.0;

} // namespace

QDateTime DayNumberToDateTime(double dayNumber)
{
  // Written negated so that NaN, for which every comparison is false, is rejected too.
  if (!(dayNumber >= kFirstDay && dayNumber < kLastDay))
    return QDateTime();
  // Whole milliseconds first, so that 12:00:03.9999999 shows as 12:00:04.
  const double msecs = std::round(dayNumber * kMsecPerDay);
  // floor handles times before day zero: -0.25 gives day -1 and 18:00.
  const double days = std::floor(msecs / kMsecPerDay);
  const int msecOfDay = int(msecs - days * kMsecPerDay);
  return QDateTime(kDayZero.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(msecOfDay),
                   Qt::UTC);
}

double DateTimeToDayNumber(const QDateTime& dateTime)
{
  return double(kDayZero.daysTo(dateTime.date())) +
         dateTime.time().msecsSinceStartOfDay() / kMsecPerDay;
}

double NowDayNumber()
{
  return DateTimeToDayNumber(QDateTime::currentDateTimeUtc());
}
