#pragma once
// Values derived from a record and the track's record before it (previous: null for the
// first record): differences between a record's GGA and RMC data, steps and speed increments
// between consecutive records. The field catalogue shows them; it calls each only for a record
// that has the sentences the value reads, so the plain ones always have a value.

#include "data_gps.h"

#include <cstdint>
#include <optional>

// "v LatDiff", "v LonDiff": GGA minus RMC position, degrees.
double LatDiff(const DataGPS& record);
double LonDiff(const DataGPS& record);
// "v Lat+", "v Lon+": GGA position minus the previous record's, degrees; 0 without previous.
double LatMove(const DataGPS& record, const DataGPS* previous);
double LonMove(const DataGPS& record, const DataGPS* previous);
// "N Diff", "E Diff": GGA minus RMC plane position, metres.
int32_t NorthDiff(const DataGPS& record);
int32_t EastDiff(const DataGPS& record);
// "RMC SpdKm", "RMC SpdM": the RMC speed in km/h and in m/s.
double RMCSpeedKmh(const DataGPS& record);
double RMCSpeedMs(const DataGPS& record);

// "v Spd+": the speed increment from the previous record (VTG speeds, else RMC speeds); none
// without previous, at the previous record's time, or without a VTG or RMC pair.
std::optional<double> SpeedIncrement(const DataGPS& record, const DataGPS* previous);
// "RMC Spd+": the same from the RMC speeds alone.
std::optional<double> RMCSpeedIncrement(const DataGPS& record, const DataGPS* previous);
// "v GGA +": metres from the previous record's GGA plane position; none without previous,
// when it lacks GGA, or when either plane position has a zero coordinate.
std::optional<int32_t> GGAStep(const DataGPS& record, const DataGPS* previous);
// "v RMC +": the same for RMC.
std::optional<int32_t> RMCStep(const DataGPS& record, const DataGPS* previous);
