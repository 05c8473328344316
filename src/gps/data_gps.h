#pragma once
// One record of the track: what one receiver epoch said, with the values of sentence types the
// epoch lacked carried over from earlier epochs. Plain data: copying is a memberwise copy. The satellites in view live in the track.

#include "gps_blocks.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

struct DataGPS {
  // Milliseconds since 1970-01-01 00:00:00 UTC of the epoch's date and time, which the
  // sentences give in UTC; 0 = no time.
  int64_t Time = 0;
  uint16_t Flags = 0;
  ZDABlock ZDA;
  GSVBlock GSV;
  GGABlock GGA;
  GLLBlock GLL;
  GSABlock GSA;
  RMCBlock RMC;
  RMBBlock RMB;
  VTGBlock VTG;

  // The number of non-empty slots of the GSA PRN list.
  int UsedSatCount() const
  {
    return static_cast<int>(GSA.PRN.size() - std::count(GSA.PRN.begin(), GSA.PRN.end(), 0));
  }
};

// The track appends a copy per record: keep that a plain memory copy.
static_assert(std::is_trivially_copyable_v<DataGPS>);

constexpr int64_t kMsPerSecond = 1000;

// A record's time in whole seconds (the fraction cut off toward minus infinity).
inline int64_t TimeSeconds(int64_t timeMs)
{
  return timeMs >= 0 ? timeMs / kMsPerSecond : -((-timeMs + kMsPerSecond - 1) / kMsPerSecond);
}
