// The geodetic wrapper and engine: index checks, the same-system copy, the status texts, and
// WGS 84 Mercator values that agree with PROJ's EPSG:3395.

#include "gps/nmea_parser.h"
#include "gps/geo_convert.h"
#include "gps/geo_engine.h"
#include "support/error.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

// One call a status sink received. The defaulted == lets a whole list of calls be compared with
// EXPECT_EQ.
struct SinkCall {
  std::string format;
  std::string text;
  bool operator==(const SinkCall&) const = default;
};

// Has the sink's signature. argument is the vector passed beside it as context, and each call is
// appended to it.
void RecordSinkCall(void* argument, const char* format, const char* text)
{
  static_cast<std::vector<SinkCall>*>(argument)->push_back({format, text});
}

// Converts WGS 84 degrees, longitude first, to a WGS 84 Mercator grid with no parameters. out[0]
// is easting and out[1] northing in metres.
bool ToMercator(double lon, double lat, GeoTuple& out)
{
  return GeodeticToGrid(lon, lat, kGeoDatumWGS84, out, nullptr, kGeoMercator, kGeoDatumWGS84,
                        nullptr, nullptr);
}

class GeoConvertTest : public testing::Test {
protected:
  void SetUp() override
  {
    // SetUp clears the last error code, so a text left by an earlier test cannot satisfy an
    // ErrorText check here.
    ASSERT_TRUE(GeoEngineInitialize());
    SetLastErrorCode(0);
  }
};

TEST_F(GeoConvertTest, Tables)
{
  // Indices 0 to 32 are valid, so the index checks below refuse 33 and above.
  EXPECT_EQ(GeoCoordSysCount(), 33);
  EXPECT_STREQ(kGeoCoordSysTypes[kGeoGeodetic].Name, "Geodetic");
  EXPECT_STREQ(kGeoCoordSysTypes[kGeoGeodetic].Code, "GD");
  EXPECT_STREQ(kGeoCoordSysTypes[kGeoMercator].Name, "Mercator");
  EXPECT_STREQ(kGeoCoordSysTypes[kGeoMercator].Code, "MC");
  EXPECT_STREQ(kGeoDatums[kGeoDatumWGS84].Code, "WGE");
  EXPECT_STREQ(kGeoDatums[kGeoDatumWGS84].EllipsoidCode, "WE");
}

TEST_F(GeoConvertTest, OneDegreeOfLongitudeOnTheEquator)
{
  EXPECT_DOUBLE_EQ(DegToRad(180), std::numbers::pi);
  GeoTuple out{};
  // On the equator one degree of longitude is 6378137 × π / 180 ≈ 111319.49 m, and the northing
  // stays 0.
  ASSERT_TRUE(ToMercator(1, 0, out));
  EXPECT_NEAR(out[0], 111319.49, 0.005);
  EXPECT_NEAR(out[0], 6378137 * std::numbers::pi / 180, 1e-6);
  EXPECT_NEAR(out[1], 0, 1e-9);
}

TEST_F(GeoConvertTest, AgreesWithProjEpsg3395ToTheMillimetre)
{
  // The reference is PROJ's own transformation. Without its database the test is skipped, not
  // failed.
  PJ* reference = proj_create_crs_to_crs(nullptr, "EPSG:4326", "EPSG:3395", nullptr);
  if (reference == nullptr)
    GTEST_SKIP() << "PROJ database not installed";
  // That is 681 latitudes from -85 to 85 in steps of 0.25, times seven longitudes. Each result
  // must match within 1 mm on both axes.
  for (double lat = -85; lat <= 85; lat += 0.25) {
    for (double lon : {-179.9, -122.6269, -0.001, 0.5, 8.5639, 153.052, 179.99}) {
      SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(lon));
      GeoTuple out{};
      ASSERT_TRUE(ToMercator(lon, lat, out));
      // EPSG:4326 takes latitude first.
      const PJ_COORD expected = proj_trans(reference, PJ_FWD, proj_coord(lat, lon, 0, 0));
      EXPECT_NEAR(out[0], expected.xy.x, 0.001);
      EXPECT_NEAR(out[1], expected.xy.y, 0.001);
    }
  }
  // The PROJ object is destroyed only after the loops. An ASSERT failure inside them returns early
  // without destroying it.
  proj_destroy(reference);
}

TEST_F(GeoConvertTest, IndexChecksComeFirstWithTheirTexts)
{
  struct Case {
    uint16_t sourceSystem;
    int32_t sourceDatum;
    uint16_t targetSystem;
    int32_t targetDatum;
    const char* error;
  };
  // Only datum 0 is accepted, on both sides. The first text that applies becomes the current
  // error.
  const Case cases[] = {
      {0, -1, 19, 0, "Invalid source datum index -1"},
      {0, 1, 19, 0, "Invalid source datum index 1"},
      {0, 0, 19, 1, "Invalid target datum index 1"},
      {0, 0, 19, -7, "Invalid target datum index -7"},
      {33, 0, 19, 0, "Invalid source coord sys index 33"},
      {65535, 0, 19, 0, "Invalid source coord sys index 65535"},
      {0, 0, 33, 0, "Invalid target coord sys index 33"},
      // Datums are checked before systems, the source before the target.
      {33, 0, 19, 1, "Invalid target datum index 1"},
      {40, 0, 33, 0, "Invalid source coord sys index 40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const GeoTuple source = {0.1, 0.2, 0};
    GeoTuple target = {7, 7, 7};
    EXPECT_FALSE(GeoConvert(source, nullptr, c.sourceSystem, c.sourceDatum, target, nullptr,
                            c.targetSystem, c.targetDatum, nullptr, nullptr));
    EXPECT_STREQ(ErrorText(kErrCurrent), c.error);
    // Any refused index leaves the target tuple untouched.
    EXPECT_EQ(target, (GeoTuple{7, 7, 7}));
  }
}

TEST_F(GeoConvertTest, SameSystemAndDatumCopiesTheTuple)
{
  // -4e9 is not a valid coordinate, yet it is copied as it is. Matching system and datum skip any
  // conversion, up to the last index, 32.
  const GeoTuple source = {123.5, -4e9, 42};
  for (uint16_t system : {kGeoGeodetic, kGeoMercator, uint16_t{32}}) {
    GeoTuple target{};
    EXPECT_TRUE(
        GeoConvert(source, nullptr, system, 0, target, nullptr, system, 0, nullptr, nullptr));
    EXPECT_EQ(target, source);
  }
}

TEST_F(GeoConvertTest, EngineRefusalsBecomeSourceAndTargetErrors)
{
  struct Case {
    GeoTuple source;
    uint16_t sourceSystem;
    uint16_t targetSystem;
    bool zeroParameters;
    const char* error;
  };
  // These source tuples are in radians, unlike ToMercator, which takes degrees.
  const double deg = std::numbers::pi / 180;
  // NaN fails the longitude range test. 89.6° passes as a source but fails the target Mercator
  // limit of 89.5°. Target 5 and source 19 are refused as systems the engine does not support.
  const Case cases[] = {
      {{0.1, 95 * deg, 0}, 0, 19, true, "Source error: Latitude out of range (-90 to 90 degrees)"},
      {{NAN, 0.5, 0}, 0, 19, true, "Source error: Longitude out of range (-180 to 360 degrees)"},
      {{400 * deg, 0.5, 0},
       0,
       19,
       true,
       "Source error: Longitude out of range (-180 to 360 degrees)"},
      {{0.1, 89.6 * deg, 0},
       0,
       19,
       true,
       "Target error: Latitude out of Mercator range (-89.5 to 89.5 degrees)"},
      {{0.1, 0.5, 0}, 0, 5, true, "Target error: Output coordinate system not supported"},
      {{0.1, 0.5, 0}, 19, 0, true, "Source error: Input coordinate system not supported"},
      {{0.1, 0.5, 0},
       0,
       19,
       false,
       "Target error: Mercator parameters other than 0 are not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    GeoParameters parameters{};
    // Setting element 8 of the parameters to anything but 0 brings the "parameters other than 0"
    // error.
    parameters[8] = c.zeroParameters ? 0 : 1;
    GeoTuple target{};
    EXPECT_FALSE(GeoConvert(c.source, nullptr, c.sourceSystem, 0, target, &parameters,
                            c.targetSystem, 0, nullptr, nullptr));
    EXPECT_STREQ(ErrorText(kErrCurrent), c.error);
  }
}

TEST_F(GeoConvertTest, RepeatedPositionsGiveTheSameResult)
{
  GeoTuple first{};
  GeoTuple other{};
  GeoTuple again{};
  ASSERT_TRUE(ToMercator(8.5, 47.3, first));
  ASSERT_TRUE(ToMercator(8.5, 47.3, again));
  // The same input gives the same result, even after a different position in between, so no
  // earlier call changes a later result.
  EXPECT_EQ(first, again);
  ASSERT_TRUE(ToMercator(8.6, 47.3, other));
  EXPECT_NE(other[0], first[0]);
  ASSERT_TRUE(ToMercator(8.5, 47.3, again));
  EXPECT_EQ(first, again);
}

// The record keeps whole metres truncated toward zero and the rest beside them, so that the
// path can draw centimetres while the metres stay what the filter and the field texts use.
TEST_F(GeoConvertTest, PlanePositionKeepsTheSubMetreRest)
{
  for (const auto& [lat, lon] : {std::pair{47.3000001, 8.5000003}, {-33.8688197, -151.2092955}}) {
    SCOPED_TRACE(testing::Message() << lat << "," << lon);
    GeoTuple grid{};
    ASSERT_TRUE(ToMercator(lon, lat, grid));
    int32_t northing = 0;
    int32_t easting = 0;
    PlaneFraction fraction;
    // SetPlanePosition takes latitude first. Whole metres are cut toward zero, so in the southern
    // and western case the rests are negative and under 1 in size.
    SetPlanePosition(lat, lon, northing, easting, &fraction);
    EXPECT_EQ(northing, static_cast<int32_t>(std::trunc(grid[1])));
    EXPECT_EQ(easting, static_cast<int32_t>(std::trunc(grid[0])));
    EXPECT_NEAR(northing + double{fraction.Northing}, grid[1], 1e-4);
    EXPECT_NEAR(easting + double{fraction.Easting}, grid[0], 1e-4);
    EXPECT_LT(std::abs(fraction.Northing), 1.0f);
  }
  int32_t northing = 1;
  int32_t easting = 1;
  PlaneFraction fraction{0.5f, 0.5f};
  // At latitude 0 the fraction comes back zero in both parts, replacing the 0.5 values put in
  // first.
  SetPlanePosition(0, 8.5, northing, easting, &fraction);
  EXPECT_EQ(fraction, PlaneFraction{});
}

TEST_F(GeoConvertTest, StatusBitsBecomeTextsAndSinkCalls)
{
  // Known messages on both sides.
  ASSERT_EQ(GeoSetCoordinateSystem(GeoDirection::Input, 99), kGeoInputError);
  ASSERT_EQ(GeoSetDatum(GeoDirection::Output, 5), kGeoOutputError);
  const std::string in = "Invalid coordinate system index";
  const std::string out = "Invalid datum index";

  struct Case {
    unsigned status;
    bool result;
    std::string error; // "" = unchanged
    std::vector<SinkCall> sink;
  };
  // Bits 0x1 and 0x2 are the source warning and error, 0x4 and 0x8 the target ones. When a warning
  // and an error share a side, as in 0x3, the warning is reported and the result is true. 0x6
  // gives the source error and no sink call. 0x10 alone is unknown, but 0x11 reads only its known
  // bit. The sink's format says "Dest", while the error text says "Target".
  const Case cases[] = {
      {0, true, "", {}},
      {0x1, true, "Source warning: " + in, {{"Source warning: %s", in}}},
      {0x2, false, "Source error: " + in, {}},
      {0x3, true, "Source warning: " + in, {{"Source warning: %s", in}}},
      {0x4, true, "Target warning: " + out, {{"Dest warning: %s", out}}},
      {0x8, false, "Target error: " + out, {}},
      {0xC, true, "Target warning: " + out, {{"Dest warning: %s", out}}},
      {0x5,
       true,
       "Target warning: " + out,
       {{"Source warning: %s", in}, {"Dest warning: %s", out}}},
      {0x9, false, "Target error: " + out, {{"Source warning: %s", in}}},
      {0x6, false, "Source error: " + in, {}},
      {0x10, false, "Unknown GeoTrans error: 16", {}},
      {0x11, true, "Source warning: " + in, {{"Source warning: %s", in}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // "before" marks the text, so the check can tell an unchanged text from a new one.
    SetErrorText("before");
    std::vector<SinkCall> calls;
    EXPECT_EQ(GeoTransStatus(c.status, &calls, RecordSinkCall), c.result);
    EXPECT_EQ(ErrorText(kErrCurrent), c.error.empty() ? "before" : c.error);
    EXPECT_EQ(calls, c.sink);
    // Without a sink the texts are the same.
    EXPECT_EQ(GeoTransStatus(c.status, nullptr, nullptr), c.result);
  }
}

TEST(GeoEngineTest, VersionIsTheLinkedLibrarysRelease)
{
  // The program runs with the library it was built against, as the package's dependency asks.
  const std::string built = std::to_string(PROJ_VERSION_MAJOR) + "." + std::to_string(PROJ_VERSION_MINOR) +
                            "." + std::to_string(PROJ_VERSION_PATCH);
  // The version comes from the engine at run time and must equal the PROJ major, minor and patch
  // it was compiled against.
  EXPECT_EQ(GeoEngineVersion(), built);
}

TEST(GeoEngineTest, BeforeInitialisationEveryConversionFails)
{
  // The threadsafe style runs the death test in a newly started copy of the test program, where no
  // SetUp has initialised the engine. The child exits 0 only when the direct conversion fails and
  // the parser's GLL plane position stays (0, 0). The message must also appear on stderr.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process, where nothing has initialised the engine.
  EXPECT_EXIT(
      {
        GeoTuple out{};
        const bool converted = ToMercator(8.5, 47.3, out);
        GPS_NMEAParser parser;
        parser.ProcessLine("$GPGLL,5050.4122,N,00420.8266,E,105153.71,A,A*65");
        fputs(ErrorText(kErrCurrent), stderr);
        const bool planeless = parser.GLL.Northing == 0 && parser.GLL.Easting == 0;
        std::exit(!converted && planeless ? 0 : 1);
      },
      testing::ExitedWithCode(0), "Source error: Geodetic engine is not initialised");
}

} // namespace
