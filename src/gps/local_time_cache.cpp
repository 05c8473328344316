/*
 * Speeds up local-time conversions in both directions by remembering whole hours in which civil
 * time and seconds differ by a plain offset. MakeTime looks the hour up in a small ring of
 * remembered hours filled by HourOf. BreakDown keeps the one hour around its last answer. Both
 * fall back to mktime or localtime_r when an hour is not linear. DropOnZoneChange clears both once
 * TZ differs from what it saw last.
 */
#include "local_time_cache.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kMinute = 60;
// Wider than any change of a zone's offset, so a repeated or skipped hour near the remembered
// one shows as a different offset at the edges.
constexpr int64_t kMargin = 25 * kHour;

int64_t PlainMakeTime(const CivilTime& civil)
{
  tm fields{};
  fields.tm_year = civil.Year - 1900;
  fields.tm_mon = civil.Month - 1;
  fields.tm_mday = civil.Day;
  fields.tm_hour = civil.Hour;
  fields.tm_min = civil.Minute;
  fields.tm_sec = civil.Second;
  // tm_isdst -1 lets mktime decide whether summer time applies.
  fields.tm_isdst = -1;
  return mktime(&fields);
}

bool PlainBreakDown(int64_t t, CivilTime& civil, long& offset)
{
  const time_t value = t;
  tm fields{};
  if (localtime_r(&value, &fields) == nullptr)
    return false;
  civil = {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
           fields.tm_hour,        fields.tm_min,     fields.tm_sec};
  offset = fields.tm_gmtoff;
  return true;
}

bool OffsetIs(int64_t t, long offset)
{
  CivilTime civil;
  long other = 0;
  return PlainBreakDown(t, civil, other) && other == offset;
}

// The zone's offset is the same at t and a margin around [from, to].
bool SteadyOffset(int64_t from, int64_t to)
{
  CivilTime civil;
  long offset = 0;
  return PlainBreakDown(from, civil, offset) && OffsetIs(to, offset) &&
         OffsetIs(from - kMargin, offset) && OffsetIs(to + kMargin, offset);
}

bool IsWholeHour(const CivilTime& civil)
{
  return civil.Minute == 0 && civil.Second == 0;
}

} // namespace

void LocalTimeCache::DropOnZoneChange()
{
  const char* zone = getenv("TZ");
  const bool zoneSet = zone != nullptr;
  // Unset and set are told apart, so setting TZ, to any value, counts as a change.
  if (zoneSet == m_zoneSet && (!zoneSet || m_zone == zone))
    return;
  m_zoneSet = zoneSet;
  m_zone = zoneSet ? zone : "";
  m_hourCount = 0;
  m_nextHour = 0;
  m_hasSpan = false;
}

int64_t LocalTimeCache::MakeTime(const CivilTime& civil)
{
  // Out-of-range minutes or seconds go straight to mktime, which normalises them, instead of using
  // an hour's entry.
  if (civil.Minute < 0 || civil.Minute >= 60 || civil.Second < 0 || civil.Second > 60)
    return PlainMakeTime(civil);
  const Hour& hour = HourOf({civil.Year, civil.Month, civil.Day, civil.Hour, 0, 0});
  if (!hour.Linear)
    return PlainMakeTime(civil);
  // In a linear hour, 10:17:30 is the hour's start plus 17 * 60 + 30 = 1050 s.
  return hour.Time + civil.Minute * kMinute + civil.Second;
}

const LocalTimeCache::Hour& LocalTimeCache::HourOf(const CivilTime& start)
{
  for (int i = 0; i < m_hourCount; ++i) {
    if (m_hours[i].Start == start)
      return m_hours[i];
  }
  // When the hour is not found, the oldest slot of the ring is overwritten.
  Hour& hour = m_hours[m_nextHour];
  m_nextHour = (m_nextHour + 1) % kHours;
  // The count grows up to kHours and stays there once the ring has wrapped.
  m_hourCount = std::max(m_hourCount, m_nextHour == 0 ? kHours : m_nextHour);
  hour.Start = start;
  hour.Time = PlainMakeTime(start);
  CivilTime next = start;
  // Hour 24 is allowed here, because mktime rolls it into the next day.
  ++next.Hour;
  const int64_t nextTime = PlainMakeTime(next);
  // -1 is also mktime's failure: such an hour is never taken as linear.
  hour.Linear =
      hour.Time != -1 && nextTime - hour.Time == kHour && SteadyOffset(hour.Time, nextTime);
  return hour;
}

CivilTime LocalTimeCache::BreakDown(int64_t t)
{
  // A t of start + 1050 gives minute 17, second 30 without calling localtime_r.
  if (m_hasSpan && t >= m_spanStart && t < m_spanStart + kHour) {
    CivilTime civil = m_spanCivil;
    civil.Minute = static_cast<int>((t - m_spanStart) / kMinute);
    civil.Second = static_cast<int>((t - m_spanStart) % kMinute);
    return civil;
  }
  CivilTime civil;
  long offset = 0;
  if (!PlainBreakDown(t, civil, offset))
    return {};
  RememberSpanOf(t, civil);
  return civil;
}

void LocalTimeCache::RememberSpanOf(int64_t t, const CivilTime& civil)
{
  // The hour's start in seconds: 10:17:30 at t gives t - 1050.
  const int64_t start = t - civil.Minute * kMinute - civil.Second;
  CivilTime first;
  CivilTime next;
  long offset = 0;
  // A leap second inside the hour shows as an edge that is not a whole hour.
  const bool linear = PlainBreakDown(start, first, offset) && IsWholeHour(first) &&
                      PlainBreakDown(start + kHour, next, offset) && IsWholeHour(next) &&
                      SteadyOffset(start, start + kHour);
  // A hour that is not linear is not remembered, so every time in it goes to localtime_r.
  m_hasSpan = linear;
  m_spanStart = start;
  m_spanCivil = first;
}
