// Path points: which records the plan view takes, its bounds, the mapping to pixels and back,
// and the nearest-point search.

#include "gps/path_points.h"

#include "gps/gps_data_array.h"

#include "common/path_fixes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t kEast = 500000;
constexpr int32_t kNorth = 6000000;

// A record without a usable position: its RMC says the fix is void.
DataGPS VoidRecord()
{
  DataGPS record = Fix(kEast, kNorth);
  record.RMC.Status = 'V';
  return record;
}

class PathPointsTest : public testing::Test {
protected:
  void Add(const DataGPS& record) { m_track.Append(record); }
  void Recalculate(int interval, PathType type = PathType::RMC)
  {
    m_points.Recalculate(m_track, m_settings, interval, type);
  }

  GPSDataArray m_track;
  FilterSettings m_settings;
  PathPoints m_points;
};

TEST_F(PathPointsTest, TrackWithoutUsablePositionsHasNoPointsAndKeepsTheView)
{
  const PlaneBounds earlierView{1, 2, 3, 4, false};
  m_points.ViewBounds = earlierView;
  DataGPS gsvOnly;
  gsvOnly.Flags = GPS_GSV;
  Add(gsvOnly);
  Add(VoidRecord());
  DataGPS zeroPlane = Fix(0, 0);
  Add(zeroPlane);

  Recalculate(10);

  EXPECT_EQ(m_points.CountsText(m_track), "Data: 3, Good: 0, All: 0");
  EXPECT_TRUE(m_points.AllPoints.Indexes.empty());
  EXPECT_TRUE(m_points.AllBounds.Empty);
  EXPECT_TRUE(m_points.GoodBounds.Empty);
  EXPECT_EQ(m_points.ViewBounds, earlierView);
}

TEST_F(PathPointsTest, AllTakesUsablePositionsAndGoodOnlyWhatPassesTheFilter)
{
  Add(Fix(kEast, kNorth));            // 0
  Add(VoidRecord());                         // 1: not usable
  Add(Fix(kEast + 400, kNorth - 50, true));  // 2: usable, rejected
  Add(Fix(kEast + 100, kNorth + 20)); // 3

  Recalculate(0);

  EXPECT_EQ(m_points.AllPoints.Indexes, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(m_points.GoodPoints.Indexes, (std::vector<int>{0, 3}));
  EXPECT_EQ(m_points.AllBounds, (PlaneBounds{kEast, kNorth - 50, kEast + 400, kNorth + 20, false}));
  EXPECT_EQ(m_points.GoodBounds, (PlaneBounds{kEast, kNorth, kEast + 100, kNorth + 20, false}));
  EXPECT_EQ(m_points.CountsText(m_track), "Data: 4, Good: 2, All: 3");
}

// A record with a position from GLL alone (an epoch of GSA, GSV, GLL and ZDA).
DataGPS GllOnlyRecord(int32_t easting, int32_t northing)
{
  DataGPS record;
  record.Flags = GPS_GLL | GPS_GSA | GPS_GSV | GPS_ZDA;
  record.GLL.Lat = 54;
  record.GLL.Lon = 37;
  record.GLL.Easting = easting;
  record.GLL.Northing = northing;
  return record;
}

TEST_F(PathPointsTest, RecordsWithoutAPointOfTheTypeStayOutOfThePath)
{
  std::vector<DataGPS> track;
  for (int metres : {0, 300, 600, 900})
    track.push_back(Fix(kEast + metres, kNorth + metres / 3));
  const auto recalculateWith = [this](const std::vector<DataGPS>& records, PathType type) {
    m_track.Clear();
    for (const DataGPS& record : records)
      Add(record);
    Recalculate(0, type);
    return m_points;
  };
  for (PathType type : {PathType::RMC, PathType::GGA}) {
    SCOPED_TRACE(PathTypeName(type));
    const PathPoints plain = recalculateWith(track, type);
    // The other type's record has a position, but no point of this type.
    DataGPS otherOnly = Fix(kEast - 5000, kNorth - 5000);
    otherOnly.Flags = type == PathType::RMC ? GPS_GGA : GPS_RMC;
    std::vector<DataGPS> mixed = track;
    mixed.insert(mixed.begin(), GllOnlyRecord(1000, 2000));    // first, near the origin
    mixed.insert(mixed.begin() + 3, otherOnly);                // in the middle
    mixed.push_back(GllOnlyRecord(kEast - 9000, kNorth + 9000)); // last
    const PathPoints withGaps = recalculateWith(mixed, type);

    EXPECT_EQ(withGaps.AllPoints.Indexes, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(withGaps.GoodPoints.Indexes, withGaps.AllPoints.Indexes);
    EXPECT_EQ(withGaps.AllBounds, plain.AllBounds);
    EXPECT_EQ(withGaps.GoodBounds, plain.GoodBounds);
    EXPECT_EQ(withGaps.ViewBounds, plain.ViewBounds);
    // The search under the mouse finds no record outside the path.
    EXPECT_EQ(NearestRecord(withGaps.AllPoints, m_track, type, {1000, 2000}), 1);
  }
}

TEST(PathTypeTest, TheOtherTypeStandsInOnlyWhereTheChosenHasNoPosition)
{
  struct Case {
    const char* name;
    std::vector<uint16_t> sentences; // of each record
    PathType chosen;
    PathType shown;
  };
  const Case cases[] = {
      {"GGA alone", {GPS_GGA | GPS_ZDA, GPS_GGA}, PathType::RMC, PathType::GGA},
      {"RMC alone", {GPS_RMC, GPS_RMC}, PathType::GGA, PathType::RMC},
      {"both", {GPS_GGA, GPS_RMC | GPS_GGA}, PathType::GGA, PathType::GGA},
      {"RMC late", {GPS_GGA, GPS_GGA, GPS_RMC}, PathType::RMC, PathType::RMC},
      {"neither", {GPS_GLL, GPS_GSV}, PathType::RMC, PathType::RMC},
      {"empty", {}, PathType::GGA, PathType::GGA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GPSDataArray track;
    for (uint16_t sentences : c.sentences) {
      DataGPS record = Fix(kEast, kNorth);
      record.Flags = sentences;
      track.Append(record);
    }
    EXPECT_EQ(AvailablePathType(track, c.chosen), c.shown);
  }
  EXPECT_EQ(PathTypeFallbackText(PathType::RMC), "Path: the log has no RMC positions; GGA shown");
  EXPECT_EQ(PathTypeFallbackText(PathType::GGA), "Path: the log has no GGA positions; RMC shown");
}

TEST_F(PathPointsTest, PreviousIsTheLastUsableRecordGoodOrNot)
{
  // With the step check on, record 3 agrees with record 0 (GGA and RMC both step 100 m) but
  // not with record 2 (GGA steps 0, RMC 200 m). Record 1 has no usable position.
  m_settings.CheckPrevDiff = true;
  m_settings.CheckMoveDiff = false;
  Add(Fix(kEast, kNorth));
  Add(VoidRecord());
  DataGPS apart = Fix(kEast + 100, kNorth, true);
  apart.RMC.Easting = kEast - 100;
  Add(apart);
  Add(Fix(kEast + 100, kNorth));

  Recalculate(0);
  EXPECT_EQ(m_points.GoodPoints.Indexes, (std::vector<int>{0}));

  // Record 1 has no usable position, so it is not the previous one, though its RMC point
  // lies apart too.
  m_track.Clear();
  Add(Fix(kEast, kNorth));
  DataGPS voidApart = VoidRecord();
  voidApart.RMC.Easting = kEast - 500;
  Add(voidApart);
  Add(Fix(kEast + 100, kNorth));
  Recalculate(0);
  EXPECT_EQ(m_points.GoodPoints.Indexes, (std::vector<int>{0, 2}));
}

TEST_F(PathPointsTest, IntervalThinsByGgaDistanceFromTheLastTaken)
{
  // Good records going north; 22 is exactly 10 m from 12 and so is not taken.
  for (int metres : {0, 4, 8, 12, 16, 22, 25})
    Add(Fix(kEast, kNorth + metres));
  struct Case {
    int interval;
    std::vector<int> taken;
  };
  const Case cases[] = {
      {0, {0, 1, 2, 3, 4, 5, 6}},
      {10, {0, 3, 6}},
      {30, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    Recalculate(c.interval, PathType::GGA);
    EXPECT_EQ(m_points.GoodPoints.Indexes, c.taken);
    // The good bounds cover every good record, taken or not.
    EXPECT_EQ(m_points.GoodBounds, (PlaneBounds{kEast, kNorth, kEast, kNorth + 25, false}));
  }
}

TEST_F(PathPointsTest, WithoutGgaSentencesEveryGoodRecordIsTakenWhateverTheInterval)
{
  // Records that carry no GGA sentence leave no GGA position to measure the interval from.
  for (int metres = 0; metres < 5; ++metres) {
    DataGPS record = Fix(kEast, kNorth + metres);
    record.Flags = GPS_RMC;
    Add(record);
  }
  Recalculate(10, PathType::RMC);
  EXPECT_EQ(m_points.GoodPoints.Indexes, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Records a live source appends, one at a time or a few at once, give the path that
// recalculating the whole track gives: the filter judges each against the last usable record
// and the interval counts from the last one taken, across the appends.
TEST_F(PathPointsTest, AppendingRecordsGivesThePathOfTheWholeTrack)
{
  m_settings.CheckPrevDiff = true;
  DataGPS apart = Fix(kEast + 100, kNorth + 8);
  apart.RMC.Easting = kEast - 300;
  const std::vector<DataGPS> records = {Fix(kEast, kNorth),     VoidRecord(),
                                        Fix(kEast, kNorth + 4), Fix(kEast, kNorth + 8, true),
                                        apart,                  Fix(kEast, kNorth + 16),
                                        Fix(kEast, kNorth + 30), Fix(kEast - 50, kNorth + 34)};
  for (int batch : {1, 3}) {
    SCOPED_TRACE(batch);
    m_track.Clear();
    PathPoints appended;
    for (size_t i = 0; i < records.size(); i += batch) {
      const int first = m_track.Count();
      for (size_t j = i; j < std::min(records.size(), i + batch); ++j)
        Add(records[j]);
      ASSERT_TRUE(appended.Append(m_track, m_settings, 10, PathType::GGA, first));
    }
    Recalculate(10, PathType::GGA);
    EXPECT_EQ(appended.AllPoints.Indexes, m_points.AllPoints.Indexes);
    EXPECT_EQ(appended.GoodPoints.Indexes, m_points.GoodPoints.Indexes);
    EXPECT_EQ(appended.AllChecks, m_points.AllChecks);
    EXPECT_EQ(appended.ViewBounds, m_points.ViewBounds);
    EXPECT_EQ(appended.GoodBounds, m_points.GoodBounds);
    // The case is worth its name: something was refused and something thinned out.
    EXPECT_LT(appended.GoodPoints.Indexes.size(), appended.AllPoints.Indexes.size() - 1);
  }
}

TEST_F(PathPointsTest, TypeChoosesTheSentenceOfThePoint)
{
  DataGPS record = Fix(kEast, kNorth);
  record.RMC.Easting = kEast + 7;
  record.RMC.Northing = kNorth - 3;
  Add(record);

  Recalculate(0, PathType::GGA);
  EXPECT_EQ(m_points.AllBounds, (PlaneBounds{kEast, kNorth, kEast, kNorth, false}));
  Recalculate(0, PathType::RMC);
  EXPECT_EQ(m_points.AllBounds, (PlaneBounds{kEast + 7, kNorth - 3, kEast + 7, kNorth - 3, false}));
}

TEST_F(PathPointsTest, PointsKeepTheirSubMetrePart)
{
  DataGPS record = Fix(kEast, kNorth);
  record.RMC.Fraction = {0.25f, 0.75f};
  record.GGA.Fraction = {-0.5f, 0.125f};
  EXPECT_EQ(RecordPoint(record, PathType::RMC), (PlanePoint{kEast + 0.75, kNorth + 0.25}));
  EXPECT_EQ(RecordPoint(record, PathType::GGA), (PlanePoint{kEast + 0.125, kNorth - 0.5}));
}

TEST_F(PathPointsTest, SingleUsablePointGivesZeroExtentBoundsThatStillMap)
{
  Add(Fix(kEast, kNorth));
  Recalculate(10);
  const PlaneBounds point{kEast, kNorth, kEast, kNorth, false};
  EXPECT_EQ(m_points.AllBounds, point);
  EXPECT_EQ(m_points.ViewBounds, point);

  // The point lands in the middle of the plot.
  const PathMapping mapping(m_points.ViewBounds, {0, 0, 301, 201});
  EXPECT_EQ(mapping.ToPixel({kEast, kNorth}), (PixelPoint{150, 100}));
  EXPECT_EQ(mapping.ToPlane({150, 100}), (PlanePoint{kEast, kNorth}));
}

TEST_F(PathPointsTest, ViewBoundsCoverAllAndGoodPointsAsTheyAre)
{
  Add(Fix(1000, 5000));
  Add(Fix(1100, 5020, true));
  Recalculate(0);
  EXPECT_EQ(m_points.ViewBounds, (PlaneBounds{1000, 5000, 1100, 5020, false}));
}

TEST(PlaneBoundsTest, ExtendStartsFromTheFirstPointThenGrows)
{
  PlaneBounds bounds;
  bounds.Extend({-5, 7});
  EXPECT_EQ(bounds, (PlaneBounds{-5, 7, -5, 7, false}));
  bounds.Extend({3.5, -2});
  bounds.Extend({0, 0});
  EXPECT_EQ(bounds, (PlaneBounds{-5, -2, 3.5, 7, false}));
}

TEST(PathGeometryTest, PaintBoxSideRoundsAndZoomStopsAtTheWidgetLimit)
{
  EXPECT_EQ(PaintBoxSide(300, 100), 300);
  EXPECT_EQ(PaintBoxSide(300, 3200), 9600);
  EXPECT_EQ(PaintBoxSide(7, 50), 4); // 3.5 rounds up
  EXPECT_EQ(PaintBoxSide(7, 30), 2); // 2.1 rounds down

  const int maxZoom = MaxZoom(300);
  EXPECT_EQ(PaintBoxSide(300, maxZoom), kMaxPaintBoxSide);
  EXPECT_GT(PaintBoxSide(300, maxZoom + 1), kMaxPaintBoxSide);
  EXPECT_LE(PaintBoxSide(7, MaxZoom(7)), kMaxPaintBoxSide);
  EXPECT_GT(PaintBoxSide(7, MaxZoom(7) + 1), kMaxPaintBoxSide);
}

// The corners of the bounds land on the plot's first and last pixels along the bounds' longer
// extent (for the plot's shape) and centred along the other, never outside.
TEST(PathGeometryTest, BoundsFitInsideThePlotCentredWhateverTheirShapes)
{
  struct Case {
    PlaneBounds view;
    BoundsRect plot;
    PixelPoint southWest;
    PixelPoint northEast;
  };
  const Case cases[] = {
      {{0, 0, 200, 100, false}, {0, 0, 301, 301}, {0, 225}, {300, 75}},       // wide in a square
      {{0, 0, 100, 200, false}, {0, 0, 301, 301}, {75, 300}, {225, 0}},       // tall in a square
      {{0, 0, 1000, 10, false}, {10, 20, 611, 421}, {10, 223}, {610, 217}},   // a flat track
      {{0, 0, 0, 50, false}, {0, 0, 301, 101}, {150, 100}, {150, 0}},         // zero width
      {{0, 0, 300, 101, false}, {0, 0, 600, 200}, {4, 199}, {595, 0}},      // tall for the plot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.view.Right << "x" << c.view.Bottom << " in "
                                    << c.plot.Right << "x" << c.plot.Bottom);
    const PathMapping mapping(c.view, c.plot);
    const PixelPoint southWest = mapping.ToPixel({c.view.Left, c.view.Top});
    const PixelPoint northEast = mapping.ToPixel({c.view.Right, c.view.Bottom});
    EXPECT_EQ(southWest, c.southWest);
    EXPECT_EQ(northEast, c.northEast);
    EXPECT_TRUE(c.plot.Contains(southWest));
    EXPECT_TRUE(c.plot.Contains(northEast));
  }
}

TEST(PathGeometryTest, MappingIsNorthUpAndRoundsToNearest)
{
  // 1000 m onto 301 pixels: 0.3 pixels a metre.
  const PathMapping mapping({0, 0, 1000, 1000, false}, {10, 20, 311, 321});
  struct Case {
    PlanePoint plane;
    PixelPoint pixel;
  };
  const Case cases[] = {
      {{0, 1000}, {10, 20}},   // north-west corner at the top left
      {{1000, 0}, {310, 320}}, // south-east corner at the bottom right pixel
      {{1, 0}, {10, 320}},     // 0.3 pixel
      {{2, 0}, {11, 320}},     // 0.6 pixel
      {{0, 2}, {10, 319}},     // north is up
      {{-10, 1010}, {7, 17}},  // outside the view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.plane.Easting << "," << c.plane.Northing);
    EXPECT_EQ(mapping.ToPixel(c.plane), c.pixel);
  }
  EXPECT_EQ(mapping.ToPlane({160, 170}), (PlanePoint{500, 500}));
}

TEST(PathGeometryTest, CentimetresApartLandOnDistinctPixelsWhenZoomedIn)
{
  // A 2 m RTK track in a large paint box: 1 cm is several pixels.
  const PathMapping mapping({500000, 6000000, 500002, 6000001, false}, {0, 0, 1001, 1001});
  const PixelPoint a = mapping.ToPixel({500000.00, 6000000.50});
  const PixelPoint b = mapping.ToPixel({500000.01, 6000000.50});
  const PixelPoint c = mapping.ToPixel({500000.01, 6000000.51});
  EXPECT_GE(b.X - a.X, 4);
  EXPECT_GE(b.Y - c.Y, 4);
}

TEST(PathGeometryTest, InverseMappingReturnsWithinOnePixelsWorth)
{
  const PathMapping mapping({-3000, 7000, 5000, 15000, false}, {0, 0, 300, 300});
  const double metresPerPixel = 1 / mapping.Scale();
  for (const PlanePoint point :
       {PlanePoint{-3000, 7000}, PlanePoint{1234, 9876}, PlanePoint{4999, 14999}}) {
    SCOPED_TRACE(testing::Message() << point.Easting << "," << point.Northing);
    const PlanePoint back = mapping.ToPlane(mapping.ToPixel(point));
    EXPECT_LE(std::abs(back.Easting - point.Easting), metresPerPixel);
    EXPECT_LE(std::abs(back.Northing - point.Northing), metresPerPixel);
  }
}

TEST(PathGeometryTest, HugeSizesStayInside)
{
  // 40,000 km onto the largest paint box.
  const PlaneBounds view{-20000000, -20000000, 20000000, 20000000, false};
  const BoundsRect plot{0, 0, kMaxPaintBoxSide, kMaxPaintBoxSide};
  const PathMapping mapping(view, plot);
  EXPECT_EQ(mapping.ToPixel({-20000000, 20000000}), (PixelPoint{0, 0}));
  EXPECT_EQ(mapping.ToPixel({20000000, -20000000}), (PixelPoint{kMaxPaintBoxSide - 1, kMaxPaintBoxSide - 1}));
  const PlanePoint corner = mapping.ToPlane({kMaxPaintBoxSide - 1, 0});
  EXPECT_NEAR(corner.Easting, 20000000, 1e-3);
  EXPECT_NEAR(corner.Northing, 20000000, 1e-3);
}

// A list over a track whose record i lies i metres east of the origin of the search.
class NearestRecordTest : public testing::Test {
protected:
  void Build(const std::vector<int32_t>& metresEast)
  {
    for (size_t i = 0; i < metresEast.size(); ++i) {
      m_track.Append(Fix(kEast + metresEast[i], kNorth));
      m_points.Indexes.push_back(static_cast<int>(i));
    }
  }
  int Nearest(int32_t metresEast) const
  {
    return NearestRecord(m_points, m_track, PathType::RMC,
                         {static_cast<double>(kEast + metresEast), kNorth});
  }
  int Exhaustive(int32_t metresEast) const
  {
    int best = 0;
    for (int i = 1; i < m_track.Count(); ++i) {
      const int32_t distance = std::abs(m_track.Record(i)->RMC.Easting - kEast - metresEast);
      if (distance < std::abs(m_track.Record(best)->RMC.Easting - kEast - metresEast))
        best = i;
    }
    return best;
  }

  GPSDataArray m_track;
  GPSPointsArray m_points;
};

TEST_F(NearestRecordTest, EmptyListGivesRecordZero)
{
  m_track.Append(Fix(kEast + 50, kNorth));
  EXPECT_EQ(Nearest(0), 0);
}

TEST_F(NearestRecordTest, SmallListIsScannedWhole)
{
  Build({30, 10, 20, 5, 40});
  EXPECT_EQ(Nearest(6), 3);
  EXPECT_EQ(Nearest(21), 2);
  EXPECT_EQ(Nearest(100), 4);
}

TEST_F(NearestRecordTest, TiesKeepTheEarlierElement)
{
  Build({30, 10, 20, 10, 40});
  EXPECT_EQ(Nearest(10), 1);
  EXPECT_EQ(Nearest(15), 1); // 10 and 20 are both 5 m away
}

TEST_F(NearestRecordTest, CoarseToFineLooksOnlyAfterTheBestSample)
{
  // 200 elements: the first level samples every second one, the next looks at the sample and
  // the element after it. Element 101 is the nearest, but samples 100 (9 m) and 102 (1 m)
  // lead the search past it.
  std::vector<int32_t> metres(200, 1000);
  metres[100] = 9;
  metres[101] = 0;
  metres[102] = 1;
  Build(metres);
  EXPECT_EQ(Exhaustive(0), 101);
  EXPECT_EQ(Nearest(0), 102);
}

TEST_F(NearestRecordTest, LargeListNarrowsDownOverThreeLevels)
{
  // 100,000 elements 2 m apart: samples every 1000, then every 10, then each one.
  std::vector<int32_t> metres(100000);
  for (size_t i = 0; i < metres.size(); ++i)
    metres[i] = static_cast<int32_t>(i) * 2;
  Build(metres);
  struct Case {
    int element; // the element at the target
    int found;
  };
  const Case cases[] = {
      {0, 0},
      {12345, 12345},
      {99999, 99999},
      {12995, 13000}, // nearer the next sample: the search stays at that sample
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    EXPECT_EQ(Exhaustive(c.element * 2), c.element);
    EXPECT_EQ(Nearest(c.element * 2), c.found);
  }
}

TEST_F(NearestRecordTest, ElementsWithoutARecordArePassedOver)
{
  Build({30, 10, 20});
  m_points.Indexes = {0, 99, 1, 98, 2};
  EXPECT_EQ(Nearest(0), 1);
  // A window that starts at a missing record takes the first one that exists.
  m_points.Indexes = {99, 2, 0};
  EXPECT_EQ(Nearest(0), 2);
  m_points.Indexes = {99, 98};
  EXPECT_EQ(Nearest(0), 99);
}

} // namespace
