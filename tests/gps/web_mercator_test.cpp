/*
 * Checks the spherical Web Mercator helpers against PROJ and against the geodetic engine's
 * ellipsoidal Mercator, then the tile arithmetic built on them: resolutions and corners, the zoom
 * level chosen for a screen scale, the tiles around a view, and a path mapping drawn on the map's
 * plane. ProjWeb is the independent reference for every comparison. GeoEngineInitialize must
 * succeed before GeodeticToGrid or SetPlanePosition is used.
 */
#include "gps/geo_convert.h"
#include "gps/data_gps.h"
#include "gps/web_mercator.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>

namespace {

// PROJ's own EPSG:4326 to EPSG:3857, the reference the formulas must meet.
PlanePoint ProjWeb(GeoPoint point)
{
  // A fresh context per call keeps each reference transform independent; it and both transform
  // objects are destroyed before returning, objects before their context.
  PJ_CONTEXT* context = proj_context_create();
  PJ* raw = proj_create_crs_to_crs(context, "EPSG:4326", "EPSG:3857", nullptr);
  // Normalizing for visualization makes EPSG:4326 take longitude first, which is why proj_coord
  // receives Lon before Lat.
  PJ* transform = proj_normalize_for_visualization(context, raw);
  const PJ_COORD out = proj_trans(transform, PJ_FWD, proj_coord(point.Lon, point.Lat, 0, 0));
  proj_destroy(transform);
  proj_destroy(raw);
  proj_context_destroy(context);
  return {out.xy.x, out.xy.y};
}

struct Place {
  double Lat;
  double Lon;
};
// The places cover the origin, both hemispheres, a longitude near the antimeridian and latitude
// 85, close to the Web Mercator limit where northings grow fastest.
constexpr Place kPlaces[] = {{0, 0}, {45, 7.5}, {-60, -70.25}, {70, 25.1234567}, {85, 179.9}};

TEST(WebMercator, MeetsProjAndComesBack)
{
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.Lat);
    const PlanePoint web = GeoToWeb({place.Lat, place.Lon});
    const PlanePoint proj = ProjWeb({place.Lat, place.Lon});
    // A micrometre tolerance on eastings and northings of millions of metres, and 1e-10 degrees on
    // the round trip back.
    EXPECT_NEAR(web.Easting, proj.Easting, 1e-6);
    EXPECT_NEAR(web.Northing, proj.Northing, 1e-6);
    const GeoPoint back = WebToGeo(web);
    EXPECT_NEAR(back.Lat, place.Lat, 1e-10);
    EXPECT_NEAR(back.Lon, place.Lon, 1e-10);
  }
}

// The path's written Mercator northing (through the geodetic engine) moves to the map's plane.
TEST(WebMercator, PathNorthingMovesToTheMapsPlane)
{
  ASSERT_TRUE(GeoEngineInitialize());
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.Lat);
    GeoTuple mercator{};
    // The engine writes the ellipsoidal Mercator easting and northing into mercator; index 1 is
    // the northing compared with the spherical one below, both ways.
    ASSERT_TRUE(GeodeticToGrid(place.Lon, place.Lat, kGeoDatumWGS84,
                               mercator, nullptr, kGeoMercator, kGeoDatumWGS84, nullptr,
                               nullptr));
    const double web = ProjWeb({place.Lat, place.Lon}).Northing;
    EXPECT_NEAR(MercatorToWebNorthing(mercator[1]), web, 1e-3);
    EXPECT_NEAR(WebToMercatorNorthing(web), mercator[1], 1e-3);
  }
}

TEST(WebMercator, TileCorners)
{
  // At zoom 0 one 256-pixel tile spans the world's full width, 2 * kWebHalfWorld, so each pixel
  // covers a 256th of it.
  EXPECT_DOUBLE_EQ(TileResolution(0, 256), 2 * kWebHalfWorld / 256);
  // Resolution halves with each level and scales inversely with tile size, so 512-pixel tiles at
  // 18 match 256-pixel tiles at 19.
  EXPECT_DOUBLE_EQ(TileResolution(18, 512), TileResolution(19, 256));
  // At zoom 1 the world is 2 by 2 tiles, so the north-west corner of tile x 1, y 1 is the world's
  // centre, 0, 0.
  const PlanePoint corner = TileCorner({1, 1, 1}, 256);
  EXPECT_NEAR(corner.Easting, 0, 1e-6);
  EXPECT_NEAR(corner.Northing, 0, 1e-6);
}

TEST(WebMercator, LevelForTheScale)
{
  const double z18 = TileResolution(18, 256);
  struct Case {
    double MetresPerPixel;
    double Ratio;
    int Min, Max;
    int Zoom;
    double Scale;
  };
  // Scale is the chosen level's resolution over the asked metres per pixel: for z18 / 8 the level
  // is capped at 19, whose resolution is z18 / 2, so the scale is (z18 / 2) / (z18 / 8) = 4; for
  // 1e9 the level is held at the minimum 3.
  const Case cases[] = {
      {z18, 1, 0, 19, 18, 1},              // exact: drawn 1:1
      {z18 * 1.5, 1, 0, 19, 18, 1 / 1.5},  // between levels: the finer one, shrunk
      {z18 * 1.99, 1, 0, 19, 18, 1 / 1.99},
      {z18, 2, 0, 19, 19, 1},              // a high-density screen asks for one level more
      {z18 / 8, 1, 0, 19, 19, 4},          // past the source's highest: enlarged
      {1e9, 1, 3, 19, 3, TileResolution(3, 256) / 1e9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.MetresPerPixel);
    const TileLevel level = ChooseTileLevel(c.MetresPerPixel, c.Ratio, 256, c.Min, c.Max);
    EXPECT_EQ(level.Zoom, c.Zoom);
    EXPECT_NEAR(level.Scale, c.Scale, 1e-9);
  }
}

TEST(WebMercator, TilesOfTheViewAndOneAround)
{
  // span is one tile's width in metres at zoom 4; the rectangle below sits a metre inside tile (5,
  // 6).
  const double span = TileResolution(4, 256) * 256;
  const PlanePoint corner = TileCorner({4, 5, 6}, 256);
  // Inside tile (5, 6) alone: a 3 by 3 block about it.
  const WebRect inside{corner.Easting + 1, corner.Northing - span + 1, corner.Easting + span - 1,
                       corner.Northing - 1};
  const std::vector<TileKey> tiles = TilesForView(inside, 4, 256);
  ASSERT_EQ(tiles.size(), 9u);
  EXPECT_EQ(tiles.front(), (TileKey{4, 4, 5}));
  EXPECT_EQ(tiles.back(), (TileKey{4, 6, 7}));
  // At the world's north-west corner nothing lies beyond it.
  const WebRect corner0{-kWebHalfWorld, kWebHalfWorld - 1, -kWebHalfWorld + 1, kWebHalfWorld};
  // The corner tile (0, 0) has neighbours only to the east and south, so the block shrinks to 2 by
  // 2.
  EXPECT_EQ(TilesForView(corner0, 4, 256).size(), 4u);
  // The whole world at zoom 2 is 4 by 4 tiles, with nothing around to add.
  EXPECT_EQ(TilesForView({-kWebHalfWorld, -kWebHalfWorld, kWebHalfWorld, kWebHalfWorld}, 2, 256)
                .size(),
            16u);
}

} // namespace

namespace {

// On the map's plane the path's points go through the spherical northing; eastings and the
// way back to the path's Mercator stay consistent with it.
TEST(WebMercator, PathMappingOnTheMapsPlane)
{
  ASSERT_TRUE(GeoEngineInitialize());
  DataGPS south{};
  DataGPS north{};
  for (DataGPS* record : {&south, &north}) {
    record->Flags = GPS_RMC;
    record->RMC.Status = 'A';
    record->RMC.Lon = 10;
  }
  south.RMC.Lat = 60;
  north.RMC.Lat = 60.01;
  // Writes each record's northing and easting on the path's own Mercator plane; the bounds below
  // are built from them.
  for (DataGPS* record : {&south, &north})
    SetPlanePosition(record->RMC.Lat, record->RMC.Lon, record->RMC.Northing, record->RMC.Easting,
                     &record->RMC.Fraction);
  PlaneBounds bounds;
  bounds.Extend(RecordPoint(south, PathType::RMC));
  bounds.Extend(RecordPoint(north, PathType::RMC));
  const BoundsRect plot{0, 0, 1001, 1001};
  const PathMapping mercator(bounds, plot);
  // Both mappings get the same bounds and plot; only the second draws on the Web Mercator plane.
  const PathMapping web(bounds, plot, PathProjection::WebMercator);
  // Both fit the track's height into the plot, each with the metres of its own plane.
  const double webHeight = GeoToWeb({60.01, 10}).Northing - GeoToWeb({60, 10}).Northing;
  // A plot 1001 pixels high has 1000 steps, and both records share a longitude, so the height
  // alone fixes the scale.
  EXPECT_NEAR(web.Scale(), 1000 / webHeight, 1e-9);
  EXPECT_NEAR(mercator.Scale(), 1000 / bounds.Height(), 1e-9);
  for (const DataGPS* record : {&south, &north}) {
    const PixelPoint pixel = web.RecordPixel(*record, PathType::RMC);
    EXPECT_EQ(pixel, web.ToPixel(RecordPoint(*record, PathType::RMC)));
    const PlanePoint back = web.ToPlane(pixel);
    EXPECT_NEAR(back.Easting, RecordPoint(*record, PathType::RMC).Easting, 1 / web.Scale());
    EXPECT_NEAR(back.Northing, RecordPoint(*record, PathType::RMC).Northing, 1 / web.Scale());
  }
  // North lies at the top row 0 and south at row 1000; with zero width the track sits at the
  // middle column 500.
  EXPECT_EQ(web.RecordPixel(north, PathType::RMC), (PixelPoint{500, 0}));
  EXPECT_EQ(web.RecordPixel(south, PathType::RMC), (PixelPoint{500, 1000}));
  // Half a pixel beyond the top-left pixel centre, so the northing is half a pixel's metres above
  // the northern record.
  const PlanePoint corner = web.ProjectedAt(-0.5, -0.5);
  EXPECT_NEAR(corner.Northing, GeoToWeb({60.01, 10}).Northing + 0.5 / web.Scale(), 1e-6);
}

} // namespace
