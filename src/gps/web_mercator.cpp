/*
 * Converts between geographic degrees, the path's ellipsoidal Mercator northings and the map's
 * spherical Web Mercator plane, and lays the tile grid over that plane. Northings cross between
 * the two Mercators through the latitude: ellipsoidal to latitude by iteration, latitude to
 * spherical in closed form, and back the same way. Every tile function derives its span from
 * TileResolution, so level choice, corner placement and view coverage agree.
 */
#include "web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// WGS 84's first eccentricity, of the ellipsoid the path's Mercator uses.
constexpr double kEccentricity = 0.0818191908426215;
// Degrees per radian: dividing degrees by it gives radians.
constexpr double kDegrees = 180 / std::numbers::pi;

double EllipsoidalNorthing(double latitude)
{
  const double sinLat = std::sin(latitude);
  // The isometric latitude scaled by the major axis; at the equator both atanh terms are 0, so the
  // northing is 0.
  return kWebRadius * (std::atanh(sinLat) - kEccentricity * std::atanh(kEccentricity * sinLat));
}

// The latitude of an ellipsoidal Mercator northing, by the usual fixed-point iteration on the
// isometric latitude, which gains about three digits a step.
double EllipsoidalLatitude(double northing)
{
  const double psi = northing / kWebRadius;
  // The spherical latitude of the same northing is the first guess; eight steps at about three
  // digits each exceed a double's precision.
  double latitude = std::atan(std::sinh(psi));
  for (int step = 0; step < 8; ++step)
    latitude = std::atan(std::sinh(psi + kEccentricity * std::atanh(kEccentricity *
                                                                    std::sin(latitude))));
  return latitude;
}

// asinh(tan φ) is the spherical isometric latitude; about 85.05° gives kWebHalfWorld, the grid's
// north edge.
double SphericalNorthing(double latitude) { return kWebRadius * std::asinh(std::tan(latitude)); }
double SphericalLatitude(double northing) { return std::atan(std::sinh(northing / kWebRadius)); }

} // namespace

PlanePoint GeoToWeb(GeoPoint point)
{
  // 180° of longitude gives π × 6378137 ≈ 20037508.34, kWebHalfWorld.
  return {kWebRadius * point.Lon / kDegrees, SphericalNorthing(point.Lat / kDegrees)};
}

GeoPoint WebToGeo(PlanePoint point)
{
  return {SphericalLatitude(point.Northing) * kDegrees, point.Easting / kWebRadius * kDegrees};
}

double MercatorToWebNorthing(double northing)
{
  // Both northings belong to the same latitude, so the equator maps 0 to 0.
  return SphericalNorthing(EllipsoidalLatitude(northing));
}

double WebToMercatorNorthing(double northing)
{
  return EllipsoidalNorthing(SphericalLatitude(northing));
}

double TileResolution(int zoom, int tileSize)
{
  // The world's width over 2^zoom tiles of tileSize pixels: zoom 0 with 256-pixel tiles gives
  // about 156543.03 m per pixel, and each level halves it.
  return 2 * kWebHalfWorld / (tileSize * std::ldexp(1.0, zoom));
}

PlanePoint TileCorner(TileKey tile, int tileSize)
{
  const double span = TileResolution(tile.Z, tileSize) * tileSize;
  // Columns count east from the west edge, rows south from the north edge, so the row is
  // subtracted: zoom 1, tile (1, 0) has its corner at (0, kWebHalfWorld).
  return {-kWebHalfWorld + tile.X * span, kWebHalfWorld - tile.Y * span};
}

TileLevel ChooseTileLevel(double viewMetresPerPixel, double devicePixelRatio, int tileSize,
                          int minZoom, int maxZoom)
{
  // The ratio is kept at least 0.001 so it never divides by zero; 10 m per logical pixel at ratio
  // 2 is 5 m per device pixel.
  const double deviceMetres = viewMetresPerPixel / std::max(devicePixelRatio, 1e-3);
  // A hair of tolerance keeps an exact match at its own level.
  const double exact = std::log2(TileResolution(0, tileSize) / deviceMetres) - 1e-9;
  // log2 of 156543.03 / 5 is about 14.93, and the ceiling gives level 15, whose tile pixels are no
  // larger than the device's.
  const int zoom = std::clamp(static_cast<int>(std::ceil(exact)), minZoom, maxZoom);
  // At level 15 a tile pixel is about 4.78 m, so the scale is 4.78 / 5 ≈ 0.96 device pixels per
  // tile pixel.
  return {zoom, TileResolution(zoom, tileSize) / deviceMetres};
}

std::vector<TileKey> TilesForView(const WebRect& view, int zoom, int tileSize)
{
  const double span = TileResolution(zoom, tileSize) * tileSize;
  // The highest column and row index at the level, 2^zoom − 1.
  const int last = (1 << zoom) - 1;
  const auto column = [&](double easting) {
    return std::clamp(static_cast<int>(std::floor((easting + kWebHalfWorld) / span)), -1, last + 1);
  };
  const auto row = [&](double northing) {
    return std::clamp(static_cast<int>(std::floor((kWebHalfWorld - northing) / span)), -1, last + 1);
  };
  // One extra tile on each side, then clipped to the grid's indexes 0..last.
  const int x0 = std::max(column(view.West) - 1, 0);
  const int x1 = std::min(column(view.East) + 1, last);
  const int y0 = std::max(row(view.North) - 1, 0);
  const int y1 = std::min(row(view.South) + 1, last);
  std::vector<TileKey> tiles;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      tiles.push_back({zoom, x, y});
  return tiles;
}
