#include "time_text.h"

#include <ctime>

std::string TimeText(int64_t time, const char* format)
{
  const time_t value = static_cast<time_t>(time);
  std::tm local{};
  char text[64] = "";
  if (localtime_r(&value, &local) != nullptr)
    strftime(text, sizeof text, format, &local);
  return text;
}
