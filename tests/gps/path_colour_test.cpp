// The path's colourings: quality classes, a field's range over the points, viridis shades, and
// the colouring's name as the settings and the command line give it.

#include "gps/path_colour.h"

#include "gps/field_catalogue.h"
#include "gps/gps_data_array.h"

#include "common/path_fixes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Only the GGA quality changes, so each case differs from the others in quality alone.
DataGPS FixOfQuality(int quality)
{
  DataGPS record = Fix(500000, 6000000);
  record.GGA.Quality = static_cast<uint8_t>(quality);
  return record;
}

TEST(PathColourTest, QualityClasses)
{
  struct Case {
    int quality;
    QualityClass expected;
  };
  // Quality 3 falls into Single along with 1, and qualities 7 to 9 fall into NoFix along with 0.
  const Case cases[] = {
      {0, QualityClass::NoFix},     {1, QualityClass::Single},   {2, QualityClass::DGPS},
      {3, QualityClass::Single},    {4, QualityClass::RtkFixed}, {5, QualityClass::RtkFloat},
      {6, QualityClass::Estimated}, {7, QualityClass::NoFix},    {8, QualityClass::NoFix},
      {9, QualityClass::NoFix},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    EXPECT_EQ(QualityClassOf(FixOfQuality(c.quality)), c.expected);
  }
  // With no GGA flag set, the class is NoGGA even though the quality is 4.
  DataGPS rmcOnly = FixOfQuality(4);
  rmcOnly.Flags = GPS_RMC;
  EXPECT_EQ(QualityClassOf(rmcOnly), QualityClass::NoGGA);
}

TEST(PathColourTest, EveryQualityClassHasItsOwnColourAndName)
{
  // Each pair is compared once, so no two classes share a colour or a name.
  for (int a = 0; a < kQualityClasses; ++a) {
    for (int b = a + 1; b < kQualityClasses; ++b) {
      EXPECT_NE(QualityColour(QualityClass(a)), QualityColour(QualityClass(b))) << a << " " << b;
      EXPECT_STRNE(QualityClassName(QualityClass(a)), QualityClassName(QualityClass(b)));
    }
  }
  EXPECT_EQ(QualityColour(QualityClass::RtkFixed), (Rgb{0, 158, 115}));
  EXPECT_STREQ(QualityClassName(QualityClass::RtkFloat), "RTK float");
}

TEST(PathColourTest, ViridisRunsFromPurpleToYellowAndClamps)
{
  struct Case {
    double t;
    Rgb expected;
  };
  // Inputs below 0 or above 1 clamp to the colours of the ends.
  const Case cases[] = {{0, {68, 1, 84}},      {0.5, {33, 145, 140}}, {1, {253, 231, 37}},
                        {0.05, {70, 19, 101}}, {-3, {68, 1, 84}},     {7, {253, 231, 37}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(ViridisColour(c.t), c.expected);
  }
}

TEST(PathColourTest, ValueShadesSpanTheRange)
{
  // 15 lies halfway from 10 to 20 and gets shade 127. Values outside the range clamp to the first
  // or the last shade.
  const ValueRange range{10, 20, 3};
  struct Case {
    double value;
    int shade;
  };
  const Case cases[] = {
      {10, 0}, {20, kViridisShades - 1}, {15, 127}, {5, 0}, {99, kViridisShades - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ValueShade(c.value, range), c.shade);
  }
  EXPECT_EQ(ValueShade(4, ValueRange{4, 4, 1}), 127); // one value: the scale's middle
  // The first and last shades are the two ends of viridis, and kNoValueShade is a grey outside the
  // scale.
  EXPECT_EQ(FieldShadeColour(0), ViridisColour(0));
  EXPECT_EQ(FieldShadeColour(kViridisShades - 1), ViridisColour(1));
  EXPECT_EQ(FieldShadeColour(kNoValueShade), (Rgb{150, 150, 150}));
}

TEST(PathColourTest, ParsesAndNamesTheColourings)
{
  const int hdop = FieldIdFromText("GGA HDOP");
  // A negative id would mean the name was not found.
  ASSERT_GE(hdop, 0);
  struct Case {
    std::string text;
    std::optional<PathColour> expected;
  };
  // Names match in either case, a number is taken as a field id, and "filter" gives the default
  // colouring.
  const Case cases[] = {
      {"filter", PathColour{}},
      {"Quality", PathColour{PathColour::Kind::Quality}},
      {"gga hdop", PathColour{PathColour::Kind::Field, hdop}},
      {std::to_string(hdop), PathColour{PathColour::Kind::Field, hdop}},
      {"GSA nsats", std::nullopt}, // a list of satellites, not a number
      {"speedy", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParsePathColour(c.text), c.expected);
  }
  // Each text must come back with this exact spelling: "quality" in lower case, "GGA HDOP" in
  // upper.
  for (const char* text : {"filter", "quality", "GGA HDOP"})
    EXPECT_EQ(PathColourText(*ParsePathColour(text)), text);
}

// Elements 0 to 5 are GGA records with HDOP 0.5 plus their quality: 4.5, 4.5, 5.5, 2.5, 1.5 and
// 0.5. Element 6 is RMC-only.
class PathColourTrackTest : public testing::Test {
protected:
  void SetUp() override
  {
    for (int quality : {4, 4, 5, 2, 1, 0}) {
      DataGPS record = FixOfQuality(quality);
      record.GGA.HDOP = 0.5 + quality;
      m_track.Append(record);
    }
    DataGPS rmcOnly = FixOfQuality(1);
    rmcOnly.Flags = GPS_RMC;
    m_track.Append(rmcOnly);
  }

  GPSDataArray m_track;
  const std::vector<int> m_all = {0, 1, 2, 3, 4, 5, 6};
  const int m_hdop = FieldIdFromText("GGA HDOP");
};

TEST_F(PathColourTrackTest, CountsEachQualityClass)
{
  // The shades below show the class order: RtkFixed 0, RtkFloat 1, DGPS 2, Single 3, NoFix 5,
  // NoGGA 6. Index 4, which no record here falls into, counts 0.
  const std::array<int, kQualityClasses> expected = {2, 1, 1, 1, 0, 1, 1};
  EXPECT_EQ(CountQualities(m_track, m_all), expected);
  // An element whose record is gone counts as without GGA.
  EXPECT_EQ(CountQualities(m_track, {0, 99})[static_cast<size_t>(QualityClass::NoGGA)], 1);
}

TEST_F(PathColourTrackTest, FieldRangeTakesOnlyRecordsWithAValue)
{
  const ValueRange range = FieldRange(m_track, m_all, m_hdop);
  EXPECT_EQ(range.Count, 6); // the RMC-only record has no GGA HDOP
  EXPECT_DOUBLE_EQ(range.Min, 0.5);
  EXPECT_DOUBLE_EQ(range.Max, 5.5);
  EXPECT_EQ(FieldRange(m_track, {6}, m_hdop).Count, 0);
}

TEST_F(PathColourTrackTest, ShadesFollowTheColouring)
{
  EXPECT_TRUE(ListShades(m_track, m_all, PathColour{}, {}).empty());
  // A quality colouring gives each element its class index as the shade.
  EXPECT_EQ(ListShades(m_track, m_all, PathColour{PathColour::Kind::Quality}, {}),
            (std::vector<uint8_t>{0, 0, 1, 2, 3, 5, 6}));
  const PathColour byHdop{PathColour::Kind::Field, m_hdop};
  const std::vector<uint8_t> shades =
      ListShades(m_track, m_all, byHdop, FieldRange(m_track, m_all, m_hdop));
  // The range is 0.5 to 5.5 and the top shade is 254. HDOP 4.5 is 0.8 of the way, 0.8 × 254 =
  // 203.2, giving 203. HDOP 2.5 gives 101.6, which rounds to 102. The RMC-only record gets
  // kNoValueShade.
  EXPECT_EQ(shades, (std::vector<uint8_t>{203, 203, 254, 102, 51, 0, kNoValueShade}));
}

} // namespace
