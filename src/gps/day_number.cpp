#include "day_number.h"

#include "local_time_cache.h"

namespace {

constexpr double kSecondsPerDay = 86400;

} // namespace

double DayNumber(int64_t time)
{
  // The cache converts 1 January 1990 once and again only after a change of TZ.
  static LocalTimeCache cache;
  cache.DropOnZoneChange();
  const int64_t start1990 = cache.MakeTime({1990, 1, 1, 0, 0, 0});
  return static_cast<double>(time - start1990) / kSecondsPerDay + kDayNumber1990;
}
