#include "path_scale.h"

#include "geo_convert.h"
#include "support/text.h"

#include <cmath>

namespace {

// The round lengths a bar can show, shortest first.
constexpr double kRoundLengths[] = {
    0.001, 0.002, 0.005, 0.01,  0.02,  0.05,  0.1,   0.2,   0.5,   1,     2,
    5,     10,    20,    50,    100,   200,   500,   1e3,   2e3,   5e3,   1e4,
    2e4,   5e4,   1e5,   2e5,   5e5,   1e6};

ScaleBar BarOf(double metres, double metresPerPixel)
{
  return {metres, static_cast<int>(std::lround(metres / metresPerPixel)), LengthText(metres)};
}

// One coordinate as the readouts write it; the hemisphere follows the rounded value, so that a
// hair south of the equator does not read "0.000000 S".
std::string CoordinateText(double degrees, char positive, char negative)
{
  const double rounded = std::round(degrees * 1e6) / 1e6;
  return FormatText("%.6f %c", std::abs(rounded), rounded < 0 ? negative : positive);
}

} // namespace

ScaleBar ChooseScaleBar(double groundMetresPerPixel, int plotWidth)
{
  if (!(groundMetresPerPixel > 0) || !std::isfinite(groundMetresPerPixel) || plotWidth <= 0)
    return {};
  // A hair of tolerance: a fifth that is exactly a round length takes it.
  const double fifth = plotWidth / 5.0 * groundMetresPerPixel * (1 + 1e-9);
  if (fifth < kRoundLengths[0]) {
    const ScaleBar shortest = BarOf(kRoundLengths[0], groundMetresPerPixel);
    return shortest.Pixels <= plotWidth ? shortest : ScaleBar{};
  }
  double chosen = kRoundLengths[0];
  for (const double length : kRoundLengths) {
    if (length <= fifth)
      chosen = length;
  }
  return BarOf(chosen, groundMetresPerPixel);
}

std::string LengthText(double metres)
{
  struct Unit {
    double from; // metres from which the unit names a length
    double size;
    const char* name;
  };
  static constexpr Unit kUnits[] = {{1e3, 1e3, "km"}, {1, 1, "m"}, {0.01, 0.01, "cm"}};
  Unit unit{0, 0.001, "mm"};
  for (const Unit& candidate : kUnits) {
    if (metres >= candidate.from * (1 - 1e-9)) {
      unit = candidate;
      break;
    }
  }
  return FormatText("%g %s", std::round(metres / unit.size * 1e6) / 1e6, unit.name);
}

double GroundPerPlaneMetre(double latitude)
{
  return std::cos(DegToRad(latitude));
}

ScaleBar PlotScaleBar(const PathMapping& mapping, PixelPoint middle, int plotWidth)
{
  const double latitude = PlaneToGeo(mapping.ToPlane(middle)).Lat;
  return ChooseScaleBar(GroundPerPlaneMetre(latitude) / mapping.Scale(), plotWidth);
}

GeoPoint PlaneToGeo(PlanePoint point)
{
  GeoPoint geo;
  if (!GridToGeodetic(point.Easting, point.Northing, geo.Lat, geo.Lon))
    return {};
  return geo;
}

std::string GeoText(GeoPoint point)
{
  return CoordinateText(point.Lat, 'N', 'S') + " " + CoordinateText(point.Lon, 'E', 'W');
}
