#pragma once
// A record's time value (milliseconds) as text: its UTC date and time, the sentences' own, by
// default as the views show it, or this computer's local civil time when the user asks for it.
// Every record time becomes text here. A time with a fraction of a second shows it after the
// seconds (".3", ".379"); a time on a whole second reads as it always did.

#include <cstdint>
#include <string>

inline constexpr const char* kRecordTimeFormat = "%d-%m-%Y %H:%M:%S";
// A record's time with its zone's name, for readouts that stand alone.
inline constexpr const char* kNamedTimeFormat = "%d-%m-%Y %H:%M:%S %Z";

enum class TimeZoneShown { Utc, Local };

// The zone the views and trackel-cli show record times in, for the whole process: UTC until the
// program sets it from its option "LocalTimes" or trackel-cli from --local-time. Exports ask for
// UTC themselves.
TimeZoneShown DisplayZone();
void SetDisplayZone(TimeZoneShown zone);

// strftime of the value's fields in the zone, the fraction added after every %S; "" for a
// record without a time (0). A local time always names its zone (" %Z" is added when the format
// has none): at the end of summer time one local hour names two.
std::string TimeText(int64_t timeMs, const char* format = kRecordTimeFormat,
                     TimeZoneShown zone = DisplayZone());
