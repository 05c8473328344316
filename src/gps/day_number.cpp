#include "day_number.h"

#include "epoch_time.h"

#include <chrono>
#include <cmath>

double DayNumber(int64_t timeMs)
{
  // Whole days apart from the time of day, so that the fraction is the only part rounded.
  using namespace std::chrono;
  const milliseconds time{timeMs};
  const days day = floor<days>(time);
  return static_cast<double>(day.count() + kDayNumber1970) +
         static_cast<double>((time - day).count()) / kMsPerDay;
}

int64_t TimeFromDayNumber(double dayNumber)
{
  return std::llround((dayNumber - kDayNumber1970) * kMsPerDay);
}
