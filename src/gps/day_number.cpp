#include "day_number.h"

#include "data_gps.h"
#include "local_time_cache.h"

namespace {

constexpr double kSecondsPerDay = 86400;

} // namespace

double DayNumber(int64_t timeMs)
{
  // The cache converts 1 January 1990 once and again only after a change of TZ.
  static LocalTimeCache cache;
  cache.DropOnZoneChange();
  const int64_t start1990 = cache.MakeTime({1990, 1, 1, 0, 0, 0});
  const double seconds = static_cast<double>(timeMs - start1990 * kMsPerSecond) / kMsPerSecond;
  return seconds / kSecondsPerDay + kDayNumber1990;
}
