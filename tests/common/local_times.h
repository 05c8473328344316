#pragma once
// For a test's length: record times shown in this computer's zone, the zone being the one
// given; then UTC shown again in the zone the test started in.

#include "gps/time_text.h"

#include "common/scoped_global.h"

class LocalTimesIn {
public:
  explicit LocalTimesIn(const char* zone) : m_zone(SetZoneName, zone)
  {
    SetDisplayZone(TimeZoneShown::Local);
  }
  ~LocalTimesIn() { SetDisplayZone(TimeZoneShown::Utc); }
  LocalTimesIn(const LocalTimesIn&) = delete;
  LocalTimesIn& operator=(const LocalTimesIn&) = delete;

private:
  ScopedGlobal<ZoneName> m_zone;
};
