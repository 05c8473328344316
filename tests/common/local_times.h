#pragma once
// For a test's length: record times shown in this computer's zone, the zone being the one
// given; then UTC shown again in the zone the test started in.

#include "gps/time_text.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class LocalTimesIn {
public:
  explicit LocalTimesIn(const char* zone)
  {
    if (const char* previous = getenv("TZ"))
      m_previousZone = previous;
    setenv("TZ", zone, 1);
    tzset();
    SetDisplayZone(TimeZoneShown::Local);
  }
  ~LocalTimesIn()
  {
    SetDisplayZone(TimeZoneShown::Utc);
    if (m_previousZone)
      setenv("TZ", m_previousZone->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  LocalTimesIn(const LocalTimesIn&) = delete;
  LocalTimesIn& operator=(const LocalTimesIn&) = delete;

private:
  std::optional<std::string> m_previousZone;
};
