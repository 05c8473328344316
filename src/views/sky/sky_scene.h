#pragma once
// What the satellites views show of one record: two header lines and the record's satellites,
// or a message in their place when there is nothing to plot. Built from the track alone, so the
// window and the batch tool show the same.

#include "gps/gps_blocks.h"

#include <string>
#include <vector>

class GPSDataArray;

struct SkyScene {
  // "Record 12 of 3600   11-07-2020 22:37:45   Fix F sps   PDOP 0.99 HDOP 0.54 VDOP 0.83
  // Filter: good"; empty without a record.
  std::string Title;
  // "Used/in view: GPS 8/16  GLONASS 7/10 ..."; empty without satellites.
  std::string Counts;
  // Shown instead of the plot and the bars; empty when there are satellites to draw.
  std::string Message;
  std::vector<SatInfo> Satellites;

  bool HasPlot() const { return Message.empty(); }
  bool operator==(const SkyScene& other) const = default;
};

// The scene of the track's record at index (any index: outside the track it says so).
SkyScene SkySceneOf(const GPSDataArray& track, int index);
