#pragma once
// A record's time value as text: its local civil time, by default as the views show it.

#include <cstdint>
#include <string>

inline constexpr const char* kRecordTimeFormat = "%d-%m-%Y %H:%M:%S";

// strftime of the value's local time; "" when it has none.
std::string TimeText(int64_t time, const char* format = kRecordTimeFormat);
