// The plan view's scale bar and coordinates: the round length for a scale and a plot width,
// its text, and plane points back to latitude and longitude.

#include "gps/path_scale.h"

#include "gps/geo_convert.h"
#include "gps/geo_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The bar is the longest round length within a fifth of the plot; the ends of the range hold
// beyond it, and 1 mm only while it fits in the plot at all.
TEST(ScaleBarTest, TakesTheLongestRoundLengthWithinAFifthOfThePlot)
{
  struct Case {
    double metresPerPixel;
    int width;
    double metres;
    int pixels;
    const char* text;
  };
  const Case cases[] = {
      {1, 500, 100, 100, "100 m"},          // a fifth exactly round
      {1, 600, 100, 100, "100 m"},          // 120 m: the 1-2-5 step below
      {2, 600, 200, 100, "200 m"},          //
      {25, 600, 2000, 80, "2 km"},          // 3 km
      {10, 600, 1000, 100, "1 km"},         //
      {0.02, 500, 2, 100, "2 m"},           //
      {0.0005, 600, 0.05, 100, "5 cm"},     // an RTK log's jitter
      {0.0001, 300, 0.005, 50, "5 mm"},     //
      {4e-6, 600, 0.001, 250, "1 mm"},      // past the shortest: longer than a fifth
      {1e-6, 600, 0, 0, ""},                // 1 mm would not fit in the plot
      {1e5, 600, 1e6, 10, "1000 km"},       // past the longest: shorter than a fifth
      {0, 600, 0, 0, ""},                   //
      {-1, 600, 0, 0, ""},                  //
      {1, 0, 0, 0, ""},                     //
      {std::numeric_limits<double>::quiet_NaN(), 600, 0, 0, ""},
      {std::numeric_limits<double>::infinity(), 600, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.metresPerPixel << " m/px, " << c.width << " px");
    const ScaleBar bar = ChooseScaleBar(c.metresPerPixel, c.width);
    EXPECT_DOUBLE_EQ(bar.Metres, c.metres);
    EXPECT_EQ(bar.Pixels, c.pixels);
    EXPECT_EQ(bar.Text, c.text);
  }
}

TEST(ScaleBarTest, LengthTextNamesEachRoundLengthInWholeUnits)
{
  struct Case {
    double metres;
    const char* text;
  };
  const Case cases[] = {{0.001, "1 mm"}, {0.005, "5 mm"}, {0.01, "1 cm"},  {0.5, "50 cm"},
                        {1, "1 m"},      {500, "500 m"},  {1000, "1 km"},  {2000, "2 km"},
                        {1e6, "1000 km"}};
  for (const Case& c : cases)
    EXPECT_EQ(LengthText(c.metres), c.text) << c.metres;
}

TEST(ScaleBarTest, GroundIsThePlaneTimesTheCosineOfTheLatitude)
{
  EXPECT_DOUBLE_EQ(GroundPerPlaneMetre(0), 1);
  EXPECT_NEAR(GroundPerPlaneMetre(60), 0.5, 1e-12);
  EXPECT_NEAR(GroundPerPlaneMetre(-60), 0.5, 1e-12);
}

// Back from the plane to within a centimetre's worth of degrees, wherever the conversion takes
// a position.
TEST(PlaneToGeoTest, InvertsTheConversionOfRecords)
{
  ASSERT_TRUE(GeoEngineInitialize());
  struct Case {
    double lat;
    double lon;
  };
  const Case cases[] = {{50.840203, 4.347110}, {-33.8688, 151.2093}, {0.0001, -0.0001},
                        {80.5, -179.9},        {-66.6, -70.25},      {23.4, 99.99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
    int32_t northing = 0;
    int32_t easting = 0;
    PlaneFraction fraction;
    SetPlanePosition(c.lat, c.lon, northing, easting, &fraction);
    const GeoPoint back =
        PlaneToGeo({easting + double{fraction.Easting}, northing + double{fraction.Northing}});
    EXPECT_NEAR(back.Lat, c.lat, 1e-7);
    EXPECT_NEAR(back.Lon, c.lon, 1e-7);
  }
  // Past the antimeridian the longitude comes back into range.
  EXPECT_NEAR(PlaneToGeo({20037508.342789244 + 111319.49, 0}).Lon, -179, 1e-6);
}

TEST(PlaneToGeoTest, TextGivesSixDecimalsAndTheHemispheres)
{
  struct Case {
    GeoPoint point;
    const char* text;
  };
  const Case cases[] = {{{50.840203, 4.347110}, "50.840203 N 4.347110 E"},
                        {{-33.8688, -151.2093}, "33.868800 S 151.209300 W"},
                        {{-0.0000001, 0.0000004}, "0.000000 N 0.000000 E"},
                        {{0.0000006, -0.0000006}, "0.000001 N 0.000001 W"}};
  for (const Case& c : cases)
    EXPECT_EQ(GeoText(c.point), c.text);
}

} // namespace
