#pragma once
// Gives each record of a load its time value from what its epoch's sentences said. Dates
// come from RMC and ZDA; records before the log's first date take that date (a day earlier
// where their times run back across midnight), and after a date a time of day that passes
// midnight advances the day. A log that names no date is dated on the given day (the day of
// loading), still advancing at midnight. A record whose sentences gave no time keeps none.

#include "epoch_time.h"

#include <chrono>
#include <optional>
#include <vector>

class GPSDataArray;

class EpochDater {
public:
  // Dates the track's record at index (just appended) or keeps it for a later date.
  void Add(GPSDataArray& track, int index, const EpochStamp& stamp);
  // At the end of the log: dates what waits for a date on the given day; true when a record
  // did, as the log named no date.
  bool Finish(GPSDataArray& track, const NMEADate& fallbackDay);
  // Records whose sentences gave no time.
  int Untimed() const { return m_untimed; }

private:
  struct Waiting {
    int Index;
    int32_t Ms;
  };
  using Day = std::chrono::sys_days;

  void DateWaitingBefore(GPSDataArray& track, Day day, std::optional<int32_t> laterMs);

  std::vector<Waiting> m_waiting; // records before the first date
  std::optional<Day> m_day;
  std::optional<int32_t> m_lastMs;
  int m_untimed = 0;
};

// The UTC date of the moment the call is made.
NMEADate Today();
