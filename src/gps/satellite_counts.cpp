/*
 * Adds up one record's satellite list into per-system and total counts of satellites in view and
 * in use, plus the strongest level and the mean level of the used satellites. OtherInView gives
 * what falls outside the named constellations, and FirstRecordWithSatellites finds the track
 * record where counting starts.
 */
#include "satellite_counts.h"

#include "gps_data_array.h"

#include <algorithm>

int SatelliteCounts::OtherInView() const
{
  int named = 0;
  for (const uint8_t system : kNamedConstellations)
    named += InView[system];
  return TotalInView - named;
}

SatelliteCounts CountSatellites(std::span<const SatInfo> satellites)
{
  SatelliteCounts counts;
  int usedSNRSum = 0;
  int usedTracked = 0;
  for (const SatInfo& sat : satellites) {
    // A system number at or past kGnssSystems is counted as gnssUnknown, which keeps the array
    // index in range.
    const uint8_t system = sat.System < kGnssSystems ? sat.System : uint8_t{gnssUnknown};
    ++counts.InView[system];
    ++counts.TotalInView;
    counts.MaxSNR = std::max<int>(counts.MaxSNR, sat.SNR);
    if (!sat.Used)
      continue;
    ++counts.Used[system];
    ++counts.TotalUsed;
    // A used satellite at level 0 is left out of the mean, so with none left MeanUsedSNR stays 0.
    if (sat.SNR > 0) {
      usedSNRSum += sat.SNR;
      ++usedTracked;
    }
  }
  if (usedTracked > 0)
    counts.MeanUsedSNR = static_cast<double>(usedSNRSum) / usedTracked;
  return counts;
}

int FirstRecordWithSatellites(const GPSDataArray& track)
{
  for (int i = 0; i < track.Count(); ++i)
    if (track.SatelliteCount(i) > 0)
      return i;
  return track.Count() > 0 ? 0 : -1;
}
