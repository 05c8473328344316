/*
 * Converts coordinates through the geodetic engine and turns its status bits into error text.
 * GeoConvert checks the indexes and copies the tuple when system and datum already match.
 * Otherwise it sets the engine up in a fixed order, converts and reads the output, handing each
 * non-zero status to GeoTransStatus. GeoTransStatus writes the error text and passes warnings to
 * an optional sink. GeodeticToGrid and SetPlanePosition feed it degrees turned into radians, and
 * GridToGeodetic goes back from Mercator metres through the engine's inverse projection.
 */
#include "geo_convert.h"

#include "support/error.h"

#include <cmath>
#include <cstdint>
#include <numbers>

double DegToRad(double degrees)
{
  return degrees * std::numbers::pi / 180;
}

bool GeodeticToGrid(double longitude, double latitude, int32_t sourceDatum, GeoTuple& target,
                    const GeoParameters* targetParameters, uint16_t targetSystem,
                    int32_t targetDatum, void* sinkArgument, GeoMessageSink sink)
{
  // The engine works in radians: DegToRad(90) is pi/2, the engine's latitude limit.
  const GeoTuple source = {DegToRad(longitude), DegToRad(latitude), 0};
  const GeoParameters noHeight{}; // its first 16-bit value 0: no height
  return GeoConvert(source, &noHeight, kGeoGeodetic, sourceDatum, target, targetParameters,
                    targetSystem, targetDatum, sinkArgument, sink);
}

namespace {

bool IndexesValid(uint16_t sourceSystem, int32_t sourceDatum, uint16_t targetSystem,
                  int32_t targetDatum)
{
  // Datum indexes are signed and checked at both ends. System indexes are unsigned, so only their
  // upper bound needs a test.
  const int datums = GeoDatumCount();
  if (sourceDatum < 0 || sourceDatum >= datums) {
    SetErrorText("Invalid source datum index %d", sourceDatum);
    return false;
  }
  if (targetDatum < 0 || targetDatum >= datums) {
    SetErrorText("Invalid target datum index %d", targetDatum);
    return false;
  }
  if (sourceSystem >= GeoCoordSysCount()) {
    SetErrorText("Invalid source coord sys index %d", sourceSystem);
    return false;
  }
  if (targetSystem >= GeoCoordSysCount()) {
    SetErrorText("Invalid target coord sys index %d", targetSystem);
    return false;
  }
  return true;
}

// The engine's settings for one conversion, in the engine's order; the first non-zero status.
unsigned SetUpEngine(const GeoTuple& source, const GeoParameters& sourceParameters,
                     uint16_t sourceSystem, int32_t sourceDatum,
                     const GeoParameters& targetParameters, uint16_t targetSystem,
                     int32_t targetDatum)
{
  unsigned status = GeoSetCoordinateSystem(GeoDirection::Input, sourceSystem);
  if (status == 0)
    status = GeoSetDatum(GeoDirection::Input, sourceDatum);
  if (status == 0)
    status = GeoSetInputCoordinates(source);
  if (status == 0)
    status = GeoSetParameters(GeoDirection::Input, sourceParameters);
  if (status == 0)
    status = GeoSetCoordinateSystem(GeoDirection::Output, targetSystem);
  if (status == 0)
    status = GeoSetDatum(GeoDirection::Output, targetDatum);
  if (status == 0)
    status = GeoSetParameters(GeoDirection::Output, targetParameters);
  return status;
}

} // namespace

bool GeoConvert(const GeoTuple& source, const GeoParameters* sourceParameters,
                uint16_t sourceSystem, int32_t sourceDatum, GeoTuple& target,
                const GeoParameters* targetParameters, uint16_t targetSystem, int32_t targetDatum,
                void* sinkArgument, GeoMessageSink sink)
{
  if (!IndexesValid(sourceSystem, sourceDatum, targetSystem, targetDatum))
    return false;
  // Matching system and datum return the source unchanged without calling the engine, so this path
  // succeeds even before the engine is initialised.
  if (sourceSystem == targetSystem && sourceDatum == targetDatum) {
    target = source;
    return true;
  }
  // A null parameter pointer stands for all-zero parameters, which are the only output parameters
  // the Mercator conversion accepts.
  static const GeoParameters kZero{};
  // Any non-zero setup status fails the conversion, though GeoTransStatus still records its text.
  // Before initialisation the first setup call already returns the input error bit, giving "Source
  // error: Geodetic engine is not initialised".
  unsigned status =
      SetUpEngine(source, sourceParameters ? *sourceParameters : kZero, sourceSystem, sourceDatum,
                  targetParameters ? *targetParameters : kZero, targetSystem, targetDatum);
  if (status != 0) {
    GeoTransStatus(status, sinkArgument, sink);
    return false;
  }
  // Unlike a setup status, a conversion status carrying a warning still lets the result be read.
  if (!GeoTransStatus(GeoConvertCoordinates(), sinkArgument, sink))
    return false;
  status = GeoGetOutputCoordinates(target);
  if (status != 0) {
    GeoTransStatus(status, sinkArgument, sink);
    return false;
  }
  return true;
}

bool GeoTransStatus(unsigned status, void* sinkArgument, GeoMessageSink sink)
{
  // Each direction is tested on its own. An error without a warning returns false at once. A
  // warning goes to the sink, if any, and to the error text, and checking goes on, so an output
  // message replaces the text of an input warning.
  if (status & (kGeoInputWarning | kGeoInputError)) {
    const char* message = GeoDirectionMessage(GeoDirection::Input);
    if (!(status & kGeoInputWarning)) {
      SetErrorText("Source error: %s", message);
      return false;
    }
    if (sink != nullptr)
      sink(sinkArgument, "Source warning: %s", message);
    SetErrorText("Source warning: %s", message);
  }
  if (status & (kGeoOutputWarning | kGeoOutputError)) {
    const char* message = GeoDirectionMessage(GeoDirection::Output);
    if (!(status & kGeoOutputWarning)) {
      SetErrorText("Target error: %s", message);
      return false;
    }
    if (sink != nullptr)
      sink(sinkArgument, "Dest warning: %s", message);
    SetErrorText("Target warning: %s", message);
  }
  constexpr unsigned kKnownBits =
      kGeoInputWarning | kGeoInputError | kGeoOutputWarning | kGeoOutputError;
  // A status with known bits reaches here only when no error returned above. A non-zero status
  // with none of the four bits is reported as unknown.
  if (status == 0 || (status & kKnownBits) != 0)
    return true;
  SetErrorText("Unknown GeoTrans error: %d", static_cast<int>(status));
  return false;
}

bool GridToGeodetic(double easting, double northing, double& latitude, double& longitude)
{
  GeoTuple geodetic{};
  // The engine gives radians with longitude first, while this function's outputs are latitude then
  // longitude.
  if (!GeoUnprojectMercator(easting, northing, geodetic))
    return false;
  longitude = geodetic[0] * 180 / std::numbers::pi;
  latitude = geodetic[1] * 180 / std::numbers::pi;
  return true;
}

void SetPlanePosition(double latitude, double longitude, int32_t& northing, int32_t& easting,
                      PlaneFraction* fraction)
{
  northing = 0;
  easting = 0;
  if (fraction != nullptr)
    *fraction = {};
  GeoTuple grid{};
  // A zero latitude or longitude counts as no position. A point on the equator or the prime
  // meridian therefore gets plane position 0, just like a failed conversion.
  if (latitude == 0 || longitude == 0 ||
      !GeodeticToGrid(longitude, latitude, kGeoDatumWGS84, grid, nullptr, kGeoMercator,
                      kGeoDatumWGS84, nullptr, nullptr))
    return;
  // std::trunc rounds toward zero, and the fraction keeps the sign of the rest: a northing of
  // -1234.7 m gives -1234 and a fraction of about -0.7.
  northing = static_cast<int32_t>(std::trunc(grid[1]));
  easting = static_cast<int32_t>(std::trunc(grid[0]));
  if (fraction != nullptr)
    *fraction = {static_cast<float>(grid[1] - northing), static_cast<float>(grid[0] - easting)};
}
