// East/north/up conversion: the exact formulas against PROJ's geodetic-to-topocentric pipeline.

#include "gps/enu.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cstdio>
#include <limits>
#include <string>

namespace {

// PROJ's conversion of the position into the plane at the origin.
EnuVector ProjEnu(const GeodeticPosition& origin, const GeodeticPosition& position)
{
  // The steps convert degrees to radians, geodetic to earth-centred cartesian on WGS84, then
  // cartesian to east/north/up at the origin.
  char definition[512];
  snprintf(definition, sizeof definition,
           "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart "
           "+ellps=WGS84 +step +proj=topocentric +ellps=WGS84 +lat_0=%.12f +lon_0=%.12f +h_0=%.6f",
           origin.Lat, origin.Lon, origin.Height);
  // A definition PROJ rejects is recorded as a failure and yields a zero vector.
  PJ* pipeline = proj_create(PJ_DEFAULT_CTX, definition);
  EXPECT_NE(pipeline, nullptr) << definition;
  if (pipeline == nullptr)
    return {};
  const PJ_COORD out =
      proj_trans(pipeline, PJ_FWD, proj_coord(position.Lon, position.Lat, position.Height, 0));
  // The pipeline is destroyed once out holds the result.
  proj_destroy(pipeline);
  return {out.xyz.x, out.xyz.y, out.xyz.z};
}

TEST(Enu, AgreesWithProjWithinAMillimetre)
{
  struct Case {
    GeodeticPosition origin;
    GeodeticPosition position;
  };
  // The rows cover the equator, kilometres of distance with large height changes, a negative
  // origin height, and points on either side of the pole and of the ±180° meridian.
  const Case cases[] = {
      {{0, 0, 0}, {0.001, 0.001, 10}},                      // on the equator
      {{50.840203, 4.347108, 150}, {50.8403, 4.3469, 148}},  // a few metres
      {{-33.8688, 151.2093, 40}, {-33.86, 151.22, 1200}},    // kilometres, south and east
      {{64.1466, -21.9426, -30}, {64.2, -21.7, 3000}},       // far north, a negative height
      {{89.9, 45, 2800}, {89.9, -135, 2800}},                // across the pole
      {{37.5, 179.9999, 5}, {37.5, -179.9999, 5}},           // across the antimeridian
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.origin.Lat) + " " + std::to_string(c.position.Height));
    const EnuVector ours = EnuFrame(c.origin).ToEnu(c.position);
    const EnuVector proj = ProjEnu(c.origin, c.position);
    EXPECT_NEAR(ours.E, proj.E, 1e-3);
    EXPECT_NEAR(ours.N, proj.N, 1e-3);
    EXPECT_NEAR(ours.U, proj.U, 1e-3);
  }
}

TEST(Enu, TheOriginIsZeroAndHeightIsUp)
{
  const GeodeticPosition origin{48.1173, 11.5167, 590};
  const EnuFrame frame(origin);
  const EnuVector self = frame.ToEnu(origin);
  EXPECT_NEAR(self.E, 0, 1e-9);
  EXPECT_NEAR(self.N, 0, 1e-9);
  EXPECT_NEAR(self.U, 0, 1e-9);
  // A point straight above the origin differs only in height, so its whole offset is up.
  const EnuVector above = frame.ToEnu({origin.Lat, origin.Lon, origin.Height + 12.5});
  EXPECT_NEAR(above.U, 12.5, 1e-9);
  EXPECT_NEAR(above.E, 0, 1e-9);
}

TEST(Enu, RangeOfAGivenPoint)
{
  // The bounds ±90 and ±180 are themselves in range; anything past them, and NaN, is out.
  const struct {
    double lat;
    double lon;
    bool inRange;
  } cases[] = {
      {90, 180, true}, {-90, -180, true}, {90.0001, 0, false}, {0, 180.5, false}, {0, -181, false},
      {std::numeric_limits<double>::quiet_NaN(), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lat) + "," + std::to_string(c.lon));
    EXPECT_EQ(IsGeodeticInRange(c.lat, c.lon), c.inRange);
  }
}

} // namespace
