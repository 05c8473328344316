#pragma once
// A record's time value (milliseconds) as text: its UTC date and time, the sentences' own, by
// default as the views show it. Every record time becomes text here, so that showing another
// zone would be a change of this one place. A time with a fraction of a second shows it after
// the seconds (".3", ".379"); a time on a whole second reads as it always did.

#include <cstdint>
#include <string>

inline constexpr const char* kRecordTimeFormat = "%d-%m-%Y %H:%M:%S";

// strftime of the value's UTC fields, the fraction added after every %S; "" for a record
// without a time (0).
std::string TimeText(int64_t timeMs, const char* format = kRecordTimeFormat);
