#include "time_text.h"

#include "data_gps.h"

#include <cstdio>
#include <ctime>

namespace {

// ".379", ".05", ".3": the milliseconds without their trailing zeros; "" for none.
std::string FractionText(int64_t ms)
{
  if (ms == 0)
    return "";
  char text[8];
  snprintf(text, sizeof text, ".%03d", static_cast<int>(ms));
  std::string fraction = text;
  fraction.erase(fraction.find_last_not_of('0') + 1);
  return fraction;
}

std::string WithFraction(const char* format, const std::string& fraction)
{
  std::string result = format;
  if (fraction.empty())
    return result;
  for (size_t at = result.find("%S"); at != std::string::npos; at = result.find("%S", at)) {
    result.insert(at + 2, fraction);
    at += 2 + fraction.size();
  }
  return result;
}

} // namespace

std::string TimeText(int64_t timeMs, const char* format)
{
  if (timeMs == 0)
    return "";
  const int64_t seconds = TimeSeconds(timeMs);
  const time_t value = static_cast<time_t>(seconds);
  const std::string fullFormat = WithFraction(format, FractionText(timeMs - seconds * kMsPerSecond));
  std::tm local{};
  char text[96] = "";
  if (localtime_r(&value, &local) != nullptr)
    strftime(text, sizeof text, fullFormat.c_str(), &local);
  return text;
}
