/*
 * Turns millisecond times into text through strftime, in UTC or the local zone, with the default
 * held in a process-wide setting. TimeText takes whole seconds from TimeSeconds and the remaining
 * milliseconds. It puts the trimmed fraction after every %S and appends the zone name for local
 * times. It fills the calendar fields with chrono for UTC and with localtime_r for local.
 */
#include "time_text.h"

#include "data_gps.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// Relaxed ordering is enough: each call reads the zone on its own, and no other data is published
// through it.
std::atomic<TimeZoneShown> g_displayZone{TimeZoneShown::Utc};

// The calendar fields of whole seconds since 1970 in UTC, counted without the C library's zone
// rules, so that no TZ setting moves them.
std::tm UtcFields(int64_t seconds)
{
  using namespace std::chrono;
  const sys_seconds time{std::chrono::seconds{seconds}};
  // floor, not truncation, so a second before 1970 lands on 31 December 1969 at 23:59:59.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<std::chrono::seconds> clock{time - day};
  std::tm fields{};
  fields.tm_year = static_cast<int>(date.year()) - 1900;
  fields.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  fields.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  fields.tm_hour = static_cast<int>(clock.hours().count());
  fields.tm_min = static_cast<int>(clock.minutes().count());
  fields.tm_sec = static_cast<int>(clock.seconds().count());
  fields.tm_wday = static_cast<int>(weekday{day}.c_encoding());
  // Days since 1 January of the same year, 0 for 1 January itself.
  fields.tm_yday = static_cast<int>((day - sys_days{date.year() / January / 1}).count());
  fields.tm_zone = "UTC";
  return fields;
}

// ".379", ".05", ".3": the milliseconds without their trailing zeros; "" for none.
std::string FractionText(int64_t ms)
{
  if (ms == 0)
    return "";
  char text[8];
  snprintf(text, sizeof text, ".%03d", static_cast<int>(ms));
  std::string fraction = text;
  // Example: 50 ms prints ".050", trimmed to ".05". The '.' is never '0', so the search always
  // finds a character.
  fraction.erase(fraction.find_last_not_of('0') + 1);
  return fraction;
}

std::tm LocalFields(int64_t seconds)
{
  const time_t time = static_cast<time_t>(seconds);
  std::tm fields{};
  localtime_r(&time, &fields);
  return fields;
}

std::string WithFraction(std::string result, const std::string& fraction)
{
  if (fraction.empty())
    return result;
  // at skips past the inserted fraction so the same %S is not found again; "%S/%S" gets the
  // fraction after both.
  for (size_t at = result.find("%S"); at != std::string::npos; at = result.find("%S", at)) {
    result.insert(at + 2, fraction);
    at += 2 + fraction.size();
  }
  return result;
}

std::string FormatIn(TimeZoneShown zone, const char* format)
{
  std::string result = format;
  // A format that already has %Z keeps it as it is; otherwise local times get the zone name
  // appended.
  if (zone == TimeZoneShown::Local && result.find("%Z") == std::string::npos)
    result += " %Z";
  return result;
}

} // namespace

TimeZoneShown DisplayZone()
{
  return g_displayZone.load(std::memory_order_relaxed);
}

void SetDisplayZone(TimeZoneShown zone)
{
  g_displayZone.store(zone, std::memory_order_relaxed);
}

std::string TimeText(int64_t timeMs, const char* format, TimeZoneShown zone)
{
  // 0 stands for no time and gives empty text.
  if (timeMs == 0)
    return "";
  const int64_t seconds = TimeSeconds(timeMs);
  const std::string fullFormat =
      WithFraction(FormatIn(zone, format), FractionText(timeMs - seconds * kMsPerSecond));
  const std::tm fields = zone == TimeZoneShown::Local ? LocalFields(seconds) : UtcFields(seconds);
  char text[96] = "";
  strftime(text, sizeof text, fullFormat.c_str(), &fields);
  return text;
}
