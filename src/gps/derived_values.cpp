/*
 * Computes the per-record values the field catalogue shows, from one record and, for the
 * change-over-time values, the record before it. Plain differences read GGA against RMC fields of
 * the same record. The speed increments and steps first check that the previous record can serve
 * as a base, and return none if it cannot; only then do they hand both records, previous first, to
 * the speed and distance helpers from filter.h.
 */
#include "derived_values.h"

#include "filter.h"

namespace {

// A zero in either coordinate is taken to mean that the sentence gave no plane position.
bool HasPlaneCoordinates(int32_t northing, int32_t easting)
{
  return northing != 0 && easting != 0;
}

// Passes only when both times are set and unequal. Which of the two comes first is not compared.
bool IsLater(const DataGPS& record, const DataGPS* previous)
{
  return previous != nullptr && record.Time != 0 && previous->Time != 0 &&
         record.Time != previous->Time;
}

} // namespace

double LatDiff(const DataGPS& record)
{
  return record.GGA.Lat - record.RMC.Lat;
}

double LonDiff(const DataGPS& record)
{
  return record.GGA.Lon - record.RMC.Lon;
}

double LatMove(const DataGPS& record, const DataGPS* previous)
{
  return previous != nullptr ? record.GGA.Lat - previous->GGA.Lat : 0;
}

double LonMove(const DataGPS& record, const DataGPS* previous)
{
  return previous != nullptr ? record.GGA.Lon - previous->GGA.Lon : 0;
}

int32_t NorthDiff(const DataGPS& record)
{
  return record.GGA.Northing - record.RMC.Northing;
}

int32_t EastDiff(const DataGPS& record)
{
  return record.GGA.Easting - record.RMC.Easting;
}

double RMCSpeedKmh(const DataGPS& record)
{
  return KnotsToKmh(record.RMC.SpeedKn);
}

double RMCSpeedMs(const DataGPS& record)
{
  return KmhToMs(RMCSpeedKmh(record));
}

// Two records at the same time, or either one without a time, give no increment.
// SpeedIncrementFrom is never reached for them.
std::optional<double> SpeedIncrement(const DataGPS& record, const DataGPS* previous)
{
  if (!IsLater(record, previous))
    return std::nullopt;
  return SpeedIncrementFrom(*previous, record);
}

std::optional<double> RMCSpeedIncrement(const DataGPS& record, const DataGPS* previous)
{
  if (!IsLater(record, previous))
    return std::nullopt;
  return RMCSpeedIncrementFrom(*previous, record);
}

std::optional<int32_t> GGAStep(const DataGPS& record, const DataGPS* previous)
{
  // Only the previous record's GGA flag is tested here. The catalogue calls this only for a record
  // that has GGA.
  if (previous == nullptr || !(previous->Flags & GPS_GGA) ||
      !HasPlaneCoordinates(previous->GGA.Northing, previous->GGA.Easting) ||
      !HasPlaneCoordinates(record.GGA.Northing, record.GGA.Easting))
    return std::nullopt;
  return GGADistance(*previous, record);
}

std::optional<int32_t> RMCStep(const DataGPS& record, const DataGPS* previous)
{
  if (previous == nullptr || !(previous->Flags & GPS_RMC) ||
      !HasPlaneCoordinates(previous->RMC.Northing, previous->RMC.Easting) ||
      !HasPlaneCoordinates(record.RMC.Northing, record.RMC.Easting))
    return std::nullopt;
  // Identical plane positions give 0 at once, without calling RMCDistance.
  if (record.RMC.Northing == previous->RMC.Northing && record.RMC.Easting == previous->RMC.Easting)
    return 0;
  return RMCDistance(*previous, record);
}
