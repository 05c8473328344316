#pragma once
// The filter: whether a record's fix is good enough and consistent with itself and with the
// record before it, and the distances and speed increments it is built from. Nothing is
// stored in the records: views ask record by record with the current settings.

#include "data_gps.h"

#include <cstdint>
#include <optional>

struct FilterSettings {
  double MaxDOP = 4.9;        // upper limit for every DOP value of a record
  bool CheckMoveDiff = true;  // check the GGA/RMC plane position difference of one record
  int32_t MaxMoveDiff = 10;   // its limit in metres, per coordinate
  bool CheckSpeedInc = false; // check the speed increment from the previous record
  double MaxSpeedInc = 1.5;   // its limit in m/s per second
  bool CheckPrevDiff = false; // check that GGA and RMC report the same step from the previous record
  int32_t MaxPrevDiff = 10;   // its limit in metres
};

// The record has a usable position: every position sentence it has is usable, and it has one.
bool HasPosition(const DataGPS& record);
// The fixed quality test.
bool PassesQuality(const DataGPS& record);
// The filter; previous may be null.
bool IsGoodRecord(const DataGPS& record, const FilterSettings& settings, const DataGPS* previous);

// Metres between the GGA (RMC) plane positions of two records; -1 when either lacks the sentence.
int32_t GGADistance(const DataGPS& from, const DataGPS& to);
int32_t RMCDistance(const DataGPS& from, const DataGPS& to);

// The program's knots-to-km/h factor (not 1.852), shared by the filter and the derived values.
constexpr double kKnotsToKmh = 1.84640522875817;

inline double KnotsToKmh(double knots)
{
  return knots * kKnotsToKmh;
}

inline double KmhToMs(double kmh)
{
  return kmh * (1.0 / 3600) * 1000;
}

// The speed increment from one record to a later one, in m/s per second: from the VTG speeds
// when both records have VTG, else from the RMC speeds when both have RMC, else none. The time
// difference must not be 0; a negative one gives a negative increment.
std::optional<double> SpeedIncrementFrom(const DataGPS& from, const DataGPS& to);
// The same from the RMC speeds alone; none unless both records have RMC.
std::optional<double> RMCSpeedIncrementFrom(const DataGPS& from, const DataGPS& to);
