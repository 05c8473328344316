#pragma once
// Holding a log against a reference log: each record is matched to the reference epoch at the
// same time, and its position becomes east/north/up metres from the reference's position, in
// the plane at the reference. Both logs are walked once, side by side, in time order.

#include "accuracy_stats.h"
#include "data_gps.h"
#include "enu.h"
#include "epoch_time.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class GPSDataArray;

// What the matching and the statistics read of a record: its time and its position, taken from
// GGA when the record has one (height = altitude + geoid separation), else from RMC (no height).
struct EpochPosition {
  int64_t TimeMs = 0; // 0 = no time
  GeodeticPosition Position;
  uint8_t Quality = kNoQuality; // GGA fix quality
  bool HasPosition = false;     // a usable fix (HasPosition of the filter)
  bool HasHeight = false;
};

EpochPosition EpochPositionOf(const DataGPS& record);
// One per record of the track.
std::vector<EpochPosition> EpochPositions(const GPSDataArray& track);

// A record's difference from the reference at its time.
struct ReferenceDiff {
  EnuVector Delta;              // the record's position minus the reference's
  uint8_t Quality = kNoQuality; // the reference's fix quality
  bool HasHeight = false;       // both had a height, so Delta.U is one
  bool Matched = false;
};

struct MatchOptions {
  // Linear between the two reference epochs around the record's time, when they lie at most
  // two reference intervals apart; otherwise (and by default) only an epoch within tolerance.
  bool Interpolate = false;
  // By default half the shorter epoch interval of the two logs, at most 500 ms.
  std::optional<int64_t> ToleranceMs;
};

inline constexpr const char* kNoReferenceInSpan = "No reference epoch within the log's time span";

struct ReferenceMatch {
  std::vector<ReferenceDiff> Diffs; // one per record of the log
  int Matched = 0;
  int Unmatched = 0;  // records with a position and a time that met no reference epoch
  std::string Note;   // kNoReferenceInSpan, or ""
};

// The log's records (in the log's order) against the reference's epochs (any order); records
// and epochs without a position or a time take no part.
ReferenceMatch MatchPositions(std::span<const EpochPosition> log,
                              std::span<const EpochPosition> reference, const MatchOptions& options);
ReferenceMatch MatchReference(const GPSDataArray& track, const GPSDataArray& reference,
                              const MatchOptions& options);

// The UTC day of the track's first record with a time: the day to date a reference log on
// when its sentences name none (NmeaLoadPolicy::SetUndatedLogDay), so that a GGA-only
// reference meets a dated log. None when no record has a time.
std::optional<NMEADate> FirstRecordDay(const GPSDataArray& track);
