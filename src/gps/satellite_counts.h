#pragma once
// What one record's satellites in view add up to: how many each constellation has in view and
// in use, and their signal strengths. The field catalogue, the satellites window and the batch
// tool all count through here.

#include "gps_blocks.h"

#include <array>
#include <span>

// The constellations the views name one by one; every other system counts as "other".
constexpr std::array<uint8_t, 4> kNamedConstellations = {gnssGPS, gnssGLONASS, gnssGalileo,
                                                         gnssBeiDou};

struct SatelliteCounts {
  std::array<int, kGnssSystems> InView{}; // by GnssSystem
  std::array<int, kGnssSystems> Used{};
  int TotalInView = 0;
  int TotalUsed = 0;
  int MaxSNR = 0;         // dB-Hz; 0 when no satellite is tracked
  double MeanUsedSNR = 0; // of the used satellites that are tracked; 0 when none

  // In view of the systems outside kNamedConstellations.
  int OtherInView() const;
};

SatelliteCounts CountSatellites(std::span<const SatInfo> satellites);

class GPSDataArray;
// The first record of the track holding satellites; 0 when none does, -1 for an empty track.
int FirstRecordWithSatellites(const GPSDataArray& track);
