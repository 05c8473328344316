/*
 * Pure rules for the map tile cache, on whole seconds of the caller's clock. TileExpiry takes
 * expiry from Cache-Control max-age or an HTTP Expires date, and AgeOf compares a time with that
 * expiry. FilesToEvict picks the least recently used files to drop until the rest fit a byte cap,
 * and RetryDelay gives a doubling wait after failures.
 */
#include "tile_cache_rules.h"

#include <algorithm>
#include <charconv>
#include <ctime>

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::optional<int64_t> NumberAt(std::string_view text, size_t at, size_t length)
{
  // The field must lie inside the text, and all length characters must be used by the number, or
  // there is none.
  if (at + length > text.size())
    return std::nullopt;
  int64_t value = 0;
  const char* begin = text.data() + at;
  const auto [end, error] = std::from_chars(begin, begin + length, value);
  if (error != std::errc{} || end != begin + length)
    return std::nullopt;
  return value;
}

// The number after "max-age=" in a Cache-Control value.
std::optional<int64_t> MaxAge(std::string_view cacheControl)
{
  const size_t at = cacheControl.find("max-age=");
  if (at == std::string_view::npos)
    return std::nullopt;
  // 8 skips "max-age=". The number may end before the value does, as in "max-age=600, public",
  // since from_chars stops at the comma.
  const char* begin = cacheControl.data() + at + 8;
  const char* end = cacheControl.data() + cacheControl.size();
  int64_t seconds = 0;
  if (std::from_chars(begin, end, seconds).ec != std::errc{})
    return std::nullopt;
  return seconds;
}

} // namespace

std::optional<int64_t> ParseHttpDate(std::string_view text)
{
  // "Sun, 06 Nov 1994 08:49:37 GMT": fixed columns.
  if (text.size() != 29 || text.substr(25) != " GMT")
    return std::nullopt;
  // Columns: day at 5, month name at 8, year at 12, hour at 17, minute at 20, second at 23. The
  // weekday name is not checked.
  const auto day = NumberAt(text, 5, 2);
  const auto year = NumberAt(text, 12, 4);
  const auto hour = NumberAt(text, 17, 2);
  const auto minute = NumberAt(text, 20, 2);
  const auto second = NumberAt(text, 23, 2);
  const auto month = std::find_if(std::begin(kMonths), std::end(kMonths),
                                  [&](const char* name) { return text.substr(8, 3) == name; });
  if (!day || !year || !hour || !minute || !second || month == std::end(kMonths))
    return std::nullopt;
  std::tm parts{};
  parts.tm_year = static_cast<int>(*year - 1900);
  parts.tm_mon = static_cast<int>(month - std::begin(kMonths));
  parts.tm_mday = static_cast<int>(*day);
  parts.tm_hour = static_cast<int>(*hour);
  parts.tm_min = static_cast<int>(*minute);
  parts.tm_sec = static_cast<int>(*second);
  // timegm reads the fields as UTC, so the process's local zone does not shift the result.
  return timegm(&parts);
}

int64_t TileExpiry(int64_t now, std::string_view cacheControl, std::string_view expires)
{
  std::optional<int64_t> until;
  // A max-age wins even when Expires is later. A missing or unparsable date leaves until empty, so
  // now is used.
  if (const auto age = MaxAge(cacheControl))
    until = now + *age;
  else
    until = ParseHttpDate(expires);
  // Example: now 1000 with max-age 60 gives 1060, raised to 1000 + 604800 = 605800.
  return std::max(until.value_or(now), now + kMinTileLifetime);
}

TileAge AgeOf(int64_t now, int64_t expiry) { return now < expiry ? TileAge::Fresh : TileAge::Stale; }

std::vector<std::string> FilesToEvict(std::vector<CachedTileFile> files, uint64_t capBytes)
{
  // Oldest LastUsed first. The files are a copy, so sorting leaves the caller's list as it was.
  std::sort(files.begin(), files.end(), [](const CachedTileFile& a, const CachedTileFile& b) {
    return a.LastUsed < b.LastUsed;
  });
  uint64_t total = 0;
  for (const CachedTileFile& file : files)
    total += file.Bytes;
  std::vector<std::string> evicted;
  for (const CachedTileFile& file : files) {
    // Stops once the rest fit. If the total is already at or under the cap, nothing is evicted.
    if (total <= capBytes)
      break;
    total -= file.Bytes;
    evicted.push_back(file.Path);
  }
  return evicted;
}

int64_t RetryDelay(int failures)
{
  constexpr int64_t kFirst = 30;
  constexpr int64_t kLongest = 3600;
  // Example: 0 or 1 failure gives 30; 2 gives 60; 5 gives 480; 8 gives 30 << 7 = 3840, capped to
  // 3600. Capping the shift at 10 keeps large counts from overflowing it.
  return failures <= 1 ? kFirst : std::min(kLongest, kFirst << std::min(failures - 1, 10));
}
