#pragma once
// East/north/up metres in a local tangent plane: the exact WGS 84 formulas (geodetic to
// earth-centred, then rotated into the plane at an origin), the same conversion as PROJ's
// geodetic-to-topocentric one, without its per-point overhead. Never from the Mercator metres,
// whose scale grows with latitude.

#include <array>

// Latitude and longitude in degrees, height above the WGS 84 ellipsoid in metres.
struct GeodeticPosition {
  double Lat = 0;
  double Lon = 0;
  double Height = 0;
};

struct EnuVector {
  double E = 0;
  double N = 0;
  double U = 0;
};

// Earth-centred, earth-fixed metres (X, Y, Z) of a geodetic position.
std::array<double, 3> GeodeticToEcef(const GeodeticPosition& position);

// The plane touching the ellipsoid under an origin; converts positions into it.
class EnuFrame {
public:
  explicit EnuFrame(const GeodeticPosition& origin);

  EnuVector ToEnu(const GeodeticPosition& position) const;
  const GeodeticPosition& Origin() const { return m_origin; }

private:
  GeodeticPosition m_origin;
  std::array<double, 3> m_originEcef;
  std::array<double, 3> m_east;  // the plane's axes as earth-centred unit vectors
  std::array<double, 3> m_north;
  std::array<double, 3> m_up;
};

// Within -90..90 degrees of latitude and -180..180 of longitude (NaN is not).
bool IsGeodeticInRange(double latitude, double longitude);
