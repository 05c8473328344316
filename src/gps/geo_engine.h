#pragma once
// The geodetic conversion engine: coordinate system and datum tables, the settings of the input
// and output directions, and the conversion itself, which goes through PROJ. Its only
// conversion is geodetic WGS 84 to Mercator on WGS 84 (all parameters 0, EPSG 3395).
//
// Every call returns a set of status bits, 0 on success. One global state, one thread.
// GeoEngineInitialize must run once before converting; until it has succeeded every call
// reports the error bit of its direction with the message "Geodetic engine is not initialised".

#include <array>
#include <cstdint>

enum class GeoDirection { Input, Output };

enum : unsigned {
  kGeoInputWarning = 0x1,
  kGeoInputError = 0x2,
  kGeoOutputWarning = 0x4,
  kGeoOutputError = 0x8,
};

// Geodetic: longitude (radians), latitude (radians), height (metres).
// Mercator: easting (metres), northing (metres), unused.
using GeoTuple = std::array<double, 3>;
// Parameters of a coordinate system, all zero for the ones this program uses.
using GeoParameters = std::array<unsigned char, 64>;

struct GeoCoordSysType {
  const char* Name;
  const char* Code;
};

struct GeoDatum {
  const char* Code;
  const char* Name;
  const char* EllipsoidCode;
};

constexpr int kGeoCoordSysCount = 33;
constexpr uint16_t kGeoGeodetic = 0;
constexpr uint16_t kGeoMercator = 19;
constexpr int32_t kGeoDatumWGS84 = 0;

extern const std::array<GeoCoordSysType, kGeoCoordSysCount> kGeoCoordSysTypes;
extern const std::array<GeoDatum, 1> kGeoDatums;

// Creates the projection; later calls do nothing. False (with the engine's message on both
// directions) when PROJ cannot provide it.
bool GeoEngineInitialize();

int GeoDatumCount();
int GeoCoordSysCount();
unsigned GeoSetCoordinateSystem(GeoDirection direction, int index);
unsigned GeoSetDatum(GeoDirection direction, int index);
unsigned GeoSetInputCoordinates(const GeoTuple& tuple);
unsigned GeoSetParameters(GeoDirection direction, const GeoParameters& parameters);
unsigned GeoConvertCoordinates();
unsigned GeoGetOutputCoordinates(GeoTuple& tuple);
// The text of the direction's last warning or error.
const char* GeoDirectionMessage(GeoDirection direction);
// The version of the PROJ library the program runs with ("9.1.1"; PROJ's release text adds its
// date), for the About box; needs no initialisation.
const char* GeoEngineVersion();
// The readouts' way back from the plane: PROJ's inverse of the Mercator projection (radians
// out, longitudes within -pi..pi), apart from the conversion sequence, which converts to the
// plane only. False before GeoEngineInitialize or for a point PROJ refuses.
bool GeoUnprojectMercator(double easting, double northing, GeoTuple& geodetic);
