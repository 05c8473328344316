/*
 * Converts WGS 84 latitude, longitude and height into metres east, north and up of an origin. A
 * position is first turned into earth-centred coordinates. Its offset from the origin's
 * earth-centred point is then projected onto the origin's three unit axes. EnuFrame computes the
 * origin's point and axes once, so each conversion costs one earth-centred conversion and three
 * dot products.
 */
#include "enu.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kSemiMajorAxis = 6378137.0;           // WGS 84, metres
constexpr double kFlattening = 1 / 298.257223563;
// e² = f(2 − f), about 0.00669 for WGS 84.
constexpr double kEccentricitySquared = kFlattening * (2 - kFlattening);
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

double Dot(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

struct SinCos {
  double SinLat, CosLat, SinLon, CosLon;
};

SinCos SinesOf(const GeodeticPosition& position)
{
  const double lat = position.Lat * kRadiansPerDegree;
  const double lon = position.Lon * kRadiansPerDegree;
  return {std::sin(lat), std::cos(lat), std::sin(lon), std::cos(lon)};
}

// Takes the sines and cosines already computed, so the EnuFrame constructor can reuse the ones it
// computes for its axes.
std::array<double, 3> EcefOf(const GeodeticPosition& position, const SinCos& s)
{
  // The radius of curvature in the prime vertical.
  const double primeVertical =
      kSemiMajorAxis / std::sqrt(1 - kEccentricitySquared * s.SinLat * s.SinLat);
  const double across = (primeVertical + position.Height) * s.CosLat;
  return {across * s.CosLon, across * s.SinLon,
          (primeVertical * (1 - kEccentricitySquared) + position.Height) * s.SinLat};
}

} // namespace

std::array<double, 3> GeodeticToEcef(const GeodeticPosition& position)
{
  return EcefOf(position, SinesOf(position));
}

// At latitude 0 and longitude 0, for example, east is (0, 1, 0), north is (0, 0, 1) and up is (1,
// 0, 0).
EnuFrame::EnuFrame(const GeodeticPosition& origin) : m_origin(origin)
{
  const auto [sinLat, cosLat, sinLon, cosLon] = SinesOf(origin);
  m_originEcef = EcefOf(origin, {sinLat, cosLat, sinLon, cosLon});
  m_east = {-sinLon, cosLon, 0};
  m_north = {-sinLat * cosLon, -sinLat * sinLon, cosLat};
  m_up = {cosLat * cosLon, cosLat * sinLon, sinLat};
}

// A point 10 m above the origin at the same latitude and longitude has an offset of 10 × m_up.
// That gives E = 0, N = 0 and U = 10.
EnuVector EnuFrame::ToEnu(const GeodeticPosition& position) const
{
  const std::array<double, 3> point = GeodeticToEcef(position);
  const std::array<double, 3> offset = {point[0] - m_originEcef[0], point[1] - m_originEcef[1],
                                        point[2] - m_originEcef[2]};
  return {Dot(m_east, offset), Dot(m_north, offset), Dot(m_up, offset)};
}

bool IsGeodeticInRange(double latitude, double longitude)
{
  return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}
