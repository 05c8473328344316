#pragma once
// How many records of a track the filter keeps, and how many each group of its checks removes,
// as one line: "Good 61 of 74: no fix 12, DOP 1, GGA/RMC 0". The graph's view of the filter:
// each record is checked against the one before it in the track.

#include "filter.h"

#include <array>
#include <string>

class GPSDataArray;

struct FilterCounts {
  int Records = 0;
  std::array<int, 6> Groups{}; // by FilterGroup

  int Count(FilterGroup group) const { return Groups[static_cast<size_t>(group)]; }
};

FilterCounts CountFilterGroups(const GPSDataArray& track, const FilterSettings& settings);
// Adds the records from first on to the counts: a growing track is counted as it grows.
void CountFilterGroupsFrom(const GPSDataArray& track, const FilterSettings& settings, int first,
                           FilterCounts& counts);
// "Good %d of %d: no fix %d, DOP %d, GGA/RMC %d, speed %d, previous %d", naming only the
// switchable checks that are on.
std::string FilterSummaryText(const FilterCounts& counts, const FilterSettings& settings);
std::string FilterSummary(const GPSDataArray& track, const FilterSettings& settings);
