#pragma once
// mktime and localtime with their results remembered per hour. Both library calls are slow
// (mktime reloads the zone on every call), and a log asks for the same hour thousands of
// times. An hour is remembered only when the zone's offset is the same over it and a day on
// either side, so daylight-saving changes, repeated and skipped hours and leap seconds always
// go to the library itself. A change of TZ drops what was remembered.

#include <array>
#include <cstdint>
#include <string>

// Calendar fields as people write them: full year, month 1-12.
struct CivilTime {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;

  bool operator==(const CivilTime&) const = default;
};

class LocalTimeCache {
public:
  // Forgets everything when TZ changed since the last call; call it before a group of
  // MakeTime and BreakDown calls.
  void DropOnZoneChange();
  // mktime of the fields as local civil time, daylight saving unknown (tm_isdst -1).
  int64_t MakeTime(const CivilTime& civil);
  // localtime of t; all fields 0 when it fails.
  CivilTime BreakDown(int64_t t);

private:
  struct Hour {
    CivilTime Start;     // date and hour; minute and second 0
    bool Linear = false; // the hour's times are Time + minute * 60 + second
    int64_t Time = 0;
  };
  // A log's records mix a few hours: the date of the sentences and, for sentences without a
  // date, the day of loading.
  static constexpr int kHours = 4;

  const Hour& HourOf(const CivilTime& start);
  void RememberSpanOf(int64_t t, const CivilTime& civil);

  std::string m_zone;
  bool m_zoneSet = false;

  std::array<Hour, kHours> m_hours;
  int m_hourCount = 0;
  int m_nextHour = 0; // the entry to replace next

  bool m_hasSpan = false;
  int64_t m_spanStart = 0; // a time value whose local time is m_spanCivil, at hh:00:00
  CivilTime m_spanCivil;
};
