/*
 * Implements the geodetic engine over PROJ, supporting only geodetic input projected to Mercator
 * on the WGS84 ellipsoid. All calls share one global EngineState. GeoEngineInitialize creates the
 * projection once, and the setters record each direction's system, datum and parameters plus the
 * input tuple. GeoConvertCoordinates then checks those settings and projects, and
 * GeoGetOutputCoordinates hands the result back. Failures set the direction's error bit and keep a
 * message for GeoDirectionMessage; the setters, the conversion and the output read fail as not
 * initialised until initialisation succeeds.
 */
#include "geo_engine.h"

#include <proj.h>

#include <cmath>
#include <numbers>
#include <string>

// A system's position in this table is the index GeoSetCoordinateSystem takes. Any index in range
// can be set, but GeoConvertCoordinates refuses input other than kGeoGeodetic and output other
// than kGeoMercator.
const std::array<GeoCoordSysType, kGeoCoordSysCount> kGeoCoordSysTypes = {{
    {"Geodetic", "GD"},
    {"GEOREF", "GE"},
    {"Geocentric", "GC"},
    {"Local Cartesian", "LC"},
    {"MGRS", "MG"},
    {"Universal Transverse Mercator (UTM)", "UT"},
    {"Universal Polar Stereographic (UPS)", "UP"},
    {"Albers Equal Area Conic", "AC"},
    {"Azimuthal Equidistant", "AL"},
    {"Bonne", "BF"},
    {"British National Grid", "BN"},
    {"Cassini", "CS"},
    {"Cylindrical Equal Area", "LI"},
    {"Eckert IV", "EF"},
    {"Eckert VI", "ED"},
    {"Equidistant Cylindrical", "CP"},
    {"Gnomonic", "GN"},
    {"Lambert Conformal Conic (1 parallel)", "L1"},
    {"Lambert Conformal Conic (2 parallels)", "LE"},
    {"Mercator", "MC"},
    {"Miller Cylindrical", "MH"},
    {"Mollweide", "MP"},
    {"New Zealand Map Grid", "NT"},
    {"Ney's", "NY"},
    {"Oblique Mercator", "OC"},
    {"Orthographic", "OD"},
    {"Polar Stereographic", "PG"},
    {"Polyconic", "PH"},
    {"Sinusoidal", "SA"},
    {"Stereographic", "SD"},
    {"Transverse Cylindrical Equal Area", "TX"},
    {"Transverse Mercator", "TC"},
    {"Van der Grinten", "VA"},
}};

// With one entry, GeoDatumCount is 1 and GeoSetDatum accepts only index 0. The stored datum index
// is not read by the conversion, which always uses the WGS84 ellipsoid of the projection.
const std::array<GeoDatum, 1> kGeoDatums = {{
    {"WGE", "World Geodetic System 1984", "WE"},
}};

namespace {

// The limit is 89.5 degrees in radians. The northing grows without bound toward the poles, so the
// latitude is cut off before them.
constexpr double kMaxMercatorLatitude = 89.5 * std::numbers::pi / 180; // the poles lie at infinity
constexpr double kMaxLatitude = std::numbers::pi / 2;
constexpr double kMinLongitude = -std::numbers::pi;
// The upper limit of 2 pi lets longitudes written in 0 to 360 form pass as well.
constexpr double kMaxLongitude = 2 * std::numbers::pi;

// Message keeps the last failure text of its direction until a later failure replaces it.
struct DirectionState {
  int System = kGeoGeodetic;
  int Datum = kGeoDatumWGS84;
  GeoParameters Parameters{};
  std::string Message;
};

// GeoConvertCoordinates reads the input tuple set earlier and leaves its result in OutputTuple for
// GeoGetOutputCoordinates. The calls must therefore come in that order with no other conversion in
// between.
struct EngineState {
  PJ_CONTEXT* Context = nullptr;
  PJ* Mercator = nullptr;
  DirectionState Input;
  DirectionState Output;
  GeoTuple InputTuple{};
  GeoTuple OutputTuple{};
  // Consecutive records often repeat a position (GGA and RMC of one fix, a receiver at rest).
  bool HasLast = false;
  double LastLongitude = 0;
  double LastLatitude = 0;
  GeoTuple LastOutput{};
};

EngineState g_engine;

DirectionState& StateOf(GeoDirection direction)
{
  return direction == GeoDirection::Input ? g_engine.Input : g_engine.Output;
}

unsigned ErrorBit(GeoDirection direction)
{
  return direction == GeoDirection::Input ? kGeoInputError : kGeoOutputError;
}

// The returned bit is what GeoTransStatus turns into "Source error" or "Target error" text, using
// the message stored here.
unsigned Fail(GeoDirection direction, std::string message)
{
  StateOf(direction).Message = std::move(message);
  return ErrorBit(direction);
}

unsigned NotInitialised(GeoDirection direction)
{
  return Fail(direction, "Geodetic engine is not initialised");
}

// Negated comparisons so that NaN is out of range too.
unsigned CheckGeodeticInput(double longitude, double latitude)
{
  if (!(latitude >= -kMaxLatitude && latitude <= kMaxLatitude))
    return Fail(GeoDirection::Input, "Latitude out of range (-90 to 90 degrees)");
  if (!(longitude >= kMinLongitude && longitude <= kMaxLongitude))
    return Fail(GeoDirection::Input, "Longitude out of range (-180 to 360 degrees)");
  return 0;
}

unsigned CheckMercatorOutput(double latitude)
{
  // Parameters set through GeoSetParameters(Output) must be all zero for the Mercator output.
  if (g_engine.Output.Parameters != GeoParameters{})
    return Fail(GeoDirection::Output, "Mercator parameters other than 0 are not supported");
  // Example: 89.6 degrees passes the input check (at most 90) but fails here.
  if (!(std::fabs(latitude) <= kMaxMercatorLatitude))
    return Fail(GeoDirection::Output, "Latitude out of Mercator range (-89.5 to 89.5 degrees)");
  return 0;
}

unsigned ProjectMercator(double longitude, double latitude)
{
  // Only exactly equal coordinates reuse the cached output, skipping proj_trans. Reuse needs no
  // other check because the projection never changes once created and nonzero output parameters
  // are already refused.
  if (g_engine.HasLast && longitude == g_engine.LastLongitude &&
      latitude == g_engine.LastLatitude) {
    g_engine.OutputTuple = g_engine.LastOutput;
    return 0;
  }
  const PJ_COORD result =
      proj_trans(g_engine.Mercator, PJ_FWD, proj_coord(longitude, latitude, 0, 0));
  // A failed transform shows up as non-finite coordinates. The error number is read, then reset,
  // so it does not linger on the projection for later calls.
  if (!std::isfinite(result.xy.x) || !std::isfinite(result.xy.y)) {
    const int error = proj_errno(g_engine.Mercator);
    proj_errno_reset(g_engine.Mercator);
    return Fail(GeoDirection::Output, proj_context_errno_string(g_engine.Context, error));
  }
  g_engine.OutputTuple = {result.xy.x, result.xy.y, 0};
  // The cache is filled only after a success, so a failing position is projected anew each time.
  g_engine.HasLast = true;
  g_engine.LastLongitude = longitude;
  g_engine.LastLatitude = latitude;
  g_engine.LastOutput = g_engine.OutputTuple;
  return 0;
}

// The projection is a PROJ string, which needs none of PROJ's data files. PROJ 9.1 still opens
// its database for any definition it creates, which costs more than converting every position
// of a large log; so the context looks for data files only where none can be ("/dev/null" is no
// directory), and the missing database is no message.
PJ_CONTEXT* ContextWithoutDataFiles()
{
  PJ_CONTEXT* context = proj_context_create();
  if (context == nullptr)
    return nullptr;
  // The captureless lambda converts to PROJ's log function pointer and drops every message.
  proj_log_func(context, nullptr, [](void*, int, const char*) {});
  const char* const nowhere[] = {"/dev/null"};
  proj_context_set_search_paths(context, 1, nowhere);
  return context;
}

} // namespace

bool GeoEngineInitialize()
{
  // Initialising again after a success does nothing. After a failure, the context created first is
  // kept and the projection is tried again with it.
  if (g_engine.Mercator != nullptr)
    return true;
  if (g_engine.Context == nullptr)
    g_engine.Context = ContextWithoutDataFiles();
  g_engine.Mercator = proj_create(g_engine.Context, "+proj=merc +ellps=WGS84");
  if (g_engine.Mercator != nullptr)
    return true;
  const int error = proj_context_errno(g_engine.Context);
  const char* reason = proj_context_errno_string(g_engine.Context, error);
  // Both directions get the reason, so either message explains the failed start until a later call
  // replaces it.
  g_engine.Input.Message = g_engine.Output.Message = reason;
  return false;
}

bool GeoUnprojectMercator(double easting, double northing, GeoTuple& geodetic)
{
  // Unlike the status calls, the inverse reports failure only as false and leaves no message.
  if (g_engine.Mercator == nullptr)
    return false;
  const PJ_COORD result =
      proj_trans(g_engine.Mercator, PJ_INV, proj_coord(easting, northing, 0, 0));
  if (!std::isfinite(result.lp.lam) || !std::isfinite(result.lp.phi)) {
    proj_errno_reset(g_engine.Mercator);
    return false;
  }
  // lam and phi are radians; GridToGeodetic turns them into degrees.
  geodetic = {result.lp.lam, result.lp.phi, 0};
  return true;
}

const char* GeoEngineVersion()
{
  return proj_info().version;
}

int GeoDatumCount()
{
  return static_cast<int>(kGeoDatums.size());
}

int GeoCoordSysCount()
{
  return kGeoCoordSysCount;
}

unsigned GeoSetCoordinateSystem(GeoDirection direction, int index)
{
  if (g_engine.Mercator == nullptr)
    return NotInitialised(direction);
  // Only the index range is checked here; whether the system can be converted is decided in
  // GeoConvertCoordinates.
  if (index < 0 || index >= kGeoCoordSysCount)
    return Fail(direction, "Invalid coordinate system index");
  StateOf(direction).System = index;
  return 0;
}

unsigned GeoSetDatum(GeoDirection direction, int index)
{
  if (g_engine.Mercator == nullptr)
    return NotInitialised(direction);
  if (index < 0 || index >= GeoDatumCount())
    return Fail(direction, "Invalid datum index");
  StateOf(direction).Datum = index;
  return 0;
}

unsigned GeoSetInputCoordinates(const GeoTuple& tuple)
{
  if (g_engine.Mercator == nullptr)
    return NotInitialised(GeoDirection::Input);
  g_engine.InputTuple = tuple;
  return 0;
}

unsigned GeoSetParameters(GeoDirection direction, const GeoParameters& parameters)
{
  if (g_engine.Mercator == nullptr)
    return NotInitialised(direction);
  StateOf(direction).Parameters = parameters;
  return 0;
}

unsigned GeoConvertCoordinates()
{
  if (g_engine.Mercator == nullptr)
    return NotInitialised(GeoDirection::Output);
  // Checks run in order: input system, input range, output system, then Mercator limits. The first
  // failure's bit is returned and nothing is projected.
  if (g_engine.Input.System != kGeoGeodetic)
    return Fail(GeoDirection::Input, "Input coordinate system not supported");
  const double longitude = g_engine.InputTuple[0];
  const double latitude = g_engine.InputTuple[1];
  if (const unsigned status = CheckGeodeticInput(longitude, latitude))
    return status;
  if (g_engine.Output.System != kGeoMercator)
    return Fail(GeoDirection::Output, "Output coordinate system not supported");
  if (const unsigned status = CheckMercatorOutput(latitude))
    return status;
  return ProjectMercator(longitude, latitude);
}

unsigned GeoGetOutputCoordinates(GeoTuple& tuple)
{
  if (g_engine.Mercator == nullptr)
    return NotInitialised(GeoDirection::Output);
  // After a failed conversion this still holds the previous result. GeoConvert reads it only after
  // GeoTransStatus let the conversion through.
  tuple = g_engine.OutputTuple;
  return 0;
}

const char* GeoDirectionMessage(GeoDirection direction)
{
  // The pointer stays valid until the next failure on that direction replaces the message.
  return StateOf(direction).Message.c_str();
}
