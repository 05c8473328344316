#pragma once
// The program's wrapper over the geodetic engine: index checks, the fixed order of engine
// calls, and the engine's status bits turned into error texts (last error code 20001).

#include "geo_engine.h"
#include "gps_blocks.h"

#include <cstdint>

// Receives warnings: the argument given with it, a format with one %s, and the message.
using GeoMessageSink = void (*)(void* argument, const char* format, const char* text);

double DegToRad(double degrees);

// Geodetic WGS 84-style input in degrees (longitude, latitude, height 0) to the target system.
bool GeodeticToGrid(double longitude, double latitude, int32_t sourceDatum, GeoTuple& target,
                    const GeoParameters* targetParameters, uint16_t targetSystem,
                    int32_t targetDatum, void* sinkArgument, GeoMessageSink sink);

bool GeoConvert(const GeoTuple& source, const GeoParameters* sourceParameters,
                uint16_t sourceSystem, int32_t sourceDatum, GeoTuple& target,
                const GeoParameters* targetParameters, uint16_t targetSystem, int32_t targetDatum,
                void* sinkArgument, GeoMessageSink sink);

// True when the conversion may go on; otherwise the error text says why.
bool GeoTransStatus(unsigned status, void* sinkArgument, GeoMessageSink sink);

// The latitude and longitude in degrees of a Mercator plane point (metres); false when the
// engine refuses it.
bool GridToGeodetic(double easting, double northing, double& latitude, double& longitude);

// The plane position of a latitude and longitude in degrees: Mercator metres truncated toward
// zero, and the rest into fraction when given; all 0 when either coordinate is 0 or the
// conversion fails.
void SetPlanePosition(double latitude, double longitude, int32_t& northing, int32_t& easting,
                      PlaneFraction* fraction = nullptr);
