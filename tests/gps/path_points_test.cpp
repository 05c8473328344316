// Path points: which records the plan view takes, its bounds, the fit and mapping to pixels,
// the stored pixel positions and the nearest-point search.

#include "gps/path_points.h"

#include "../support/progress_test_sink.h"
#include "gps/gps_data_array.h"
#include "support/operation.h"
#include "support/period_timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t kEast = 500000;
constexpr int32_t kNorth = 6000000;

// A record with good GGA and RMC fixes at the same plane point.
DataGPS GoodRecord(int32_t easting, int32_t northing)
{
  DataGPS record;
  record.Flags = GPS_GGA | GPS_RMC;
  record.GGA.Lat = 54;
  record.GGA.Lon = 37;
  record.GGA.Quality = 1;
  record.GGA.SatsInUse = 8;
  record.GGA.HDOP = 1.0;
  record.GGA.Easting = easting;
  record.GGA.Northing = northing;
  record.RMC.Lat = 54;
  record.RMC.Lon = 37;
  record.RMC.Status = 'A';
  record.RMC.Easting = easting;
  record.RMC.Northing = northing;
  return record;
}

// A usable position that the filter rejects (DOP above every limit).
DataGPS BadRecord(int32_t easting, int32_t northing)
{
  DataGPS record = GoodRecord(easting, northing);
  record.GGA.HDOP = 7.0;
  return record;
}

// A record without a usable position: its RMC says the fix is void.
DataGPS VoidRecord()
{
  DataGPS record = GoodRecord(kEast, kNorth);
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
  const BoundsRect earlierView{1, 2, 3, 4};
  m_points.ViewBounds = earlierView;
  DataGPS gsvOnly;
  gsvOnly.Flags = GPS_GSV;
  Add(gsvOnly);
  Add(VoidRecord());
  DataGPS zeroPlane = GoodRecord(0, 0);
  Add(zeroPlane);

  Recalculate(10);

  EXPECT_EQ(m_points.CountsText(m_track), "Data: 3, Good: 0, All: 0");
  EXPECT_TRUE(m_points.AllPoints.Indexes.empty());
  EXPECT_TRUE(m_points.AllBounds.IsEmpty());
  EXPECT_TRUE(m_points.GoodBounds.IsEmpty());
  EXPECT_EQ(m_points.ViewBounds, earlierView);
}

TEST_F(PathPointsTest, AllTakesUsablePositionsAndGoodOnlyWhatPassesTheFilter)
{
  Add(GoodRecord(kEast, kNorth));            // 0
  Add(VoidRecord());                         // 1: not usable
  Add(BadRecord(kEast + 400, kNorth - 50));  // 2: usable, rejected
  Add(GoodRecord(kEast + 100, kNorth + 20)); // 3

  Recalculate(0);

  EXPECT_EQ(m_points.AllPoints.Indexes, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(m_points.GoodPoints.Indexes, (std::vector<int>{0, 3}));
  EXPECT_EQ(m_points.AllBounds, (BoundsRect{kEast, kNorth - 50, kEast + 400, kNorth + 20}));
  EXPECT_EQ(m_points.GoodBounds, (BoundsRect{kEast, kNorth, kEast + 100, kNorth + 20}));
  EXPECT_EQ(m_points.CountsText(m_track), "Data: 4, Good: 2, All: 3");
}

TEST_F(PathPointsTest, PreviousIsTheLastUsableRecordGoodOrNot)
{
  // With the step check on, record 3 agrees with record 0 (GGA and RMC both step 100 m) but
  // not with record 2 (GGA steps 0, RMC 200 m). Record 1 has no usable position.
  m_settings.CheckPrevDiff = true;
  m_settings.CheckMoveDiff = false;
  Add(GoodRecord(kEast, kNorth));
  Add(VoidRecord());
  DataGPS apart = BadRecord(kEast + 100, kNorth);
  apart.RMC.Easting = kEast - 100;
  Add(apart);
  Add(GoodRecord(kEast + 100, kNorth));

  Recalculate(0);
  EXPECT_EQ(m_points.GoodPoints.Indexes, (std::vector<int>{0}));

  // Record 1 has no usable position, so it is not the previous one, though its RMC point
  // lies apart too.
  m_track.Clear();
  Add(GoodRecord(kEast, kNorth));
  DataGPS voidApart = VoidRecord();
  voidApart.RMC.Easting = kEast - 500;
  Add(voidApart);
  Add(GoodRecord(kEast + 100, kNorth));
  Recalculate(0);
  EXPECT_EQ(m_points.GoodPoints.Indexes, (std::vector<int>{0, 2}));
}

TEST_F(PathPointsTest, IntervalThinsByGgaDistanceFromTheLastTaken)
{
  // Good records going north; 22 is exactly 10 m from 12 and so is not taken.
  for (int metres : {0, 4, 8, 12, 16, 22, 25})
    Add(GoodRecord(kEast, kNorth + metres));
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
    EXPECT_EQ(m_points.GoodBounds, (BoundsRect{kEast, kNorth, kEast, kNorth + 25}));
  }
}

TEST_F(PathPointsTest, WithoutGgaSentencesEveryGoodRecordIsTakenWhateverTheInterval)
{
  // Records that carry no GGA sentence leave no GGA position to measure the interval from.
  for (int metres = 0; metres < 5; ++metres) {
    DataGPS record = GoodRecord(kEast, kNorth + metres);
    record.Flags = GPS_RMC;
    Add(record);
  }
  Recalculate(10, PathType::RMC);
  EXPECT_EQ(m_points.GoodPoints.Indexes, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(PathPointsTest, TypeChoosesTheSentenceOfThePoint)
{
  DataGPS record = GoodRecord(kEast, kNorth);
  record.RMC.Easting = kEast + 7;
  record.RMC.Northing = kNorth - 3;
  Add(record);

  Recalculate(0, PathType::GGA);
  EXPECT_EQ(m_points.AllBounds, (BoundsRect{kEast, kNorth, kEast, kNorth}));
  Recalculate(0, PathType::RMC);
  EXPECT_EQ(m_points.AllBounds, (BoundsRect{kEast + 7, kNorth - 3, kEast + 7, kNorth - 3}));
}

TEST_F(PathPointsTest, SingleUsablePointGivesZeroExtentBoundsThatStillMap)
{
  Add(GoodRecord(kEast, kNorth));
  Recalculate(10);
  const BoundsRect point{kEast, kNorth, kEast, kNorth};
  EXPECT_EQ(m_points.AllBounds, point);
  EXPECT_EQ(m_points.ViewBounds, point);

  const BoundsRect plot = FitPlotRect(300, 300, m_points.ViewBounds);
  EXPECT_EQ(plot, (BoundsRect{0, 0, 300, 300}));
  const PathMapping mapping(m_points.ViewBounds, plot);
  EXPECT_EQ(mapping.ToPixel({kEast, kNorth}), (PixelPoint{0, 300}));
  EXPECT_EQ(mapping.ToPlane({0, 300}), (PlanePoint{kEast, kNorth}));
}

TEST_F(PathPointsTest, ViewBoundsAreMadeSquareAboutTheirCentre)
{
  struct Case {
    PlanePoint a;
    PlanePoint b;
    BoundsRect view;
  };
  const Case cases[] = {
      // 100 wide, 20 high: 40 more above and below.
      {{1000, 5000}, {1100, 5020}, {1000, 4960, 1100, 5060}},
      // 10 wide, 25 high: integer halves of 15, so 24 wide in the end.
      {{1000, 5000}, {1010, 5025}, {993, 5000, 1017, 5025}},
      // Already square.
      {{1000, 5000}, {1050, 5050}, {1000, 5000, 1050, 5050}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.b.Easting << "," << c.b.Northing);
    m_track.Clear();
    Add(GoodRecord(c.a.Easting, c.a.Northing));
    Add(GoodRecord(c.b.Easting, c.b.Northing));
    Recalculate(0);
    EXPECT_EQ(m_points.ViewBounds, c.view);
  }
}

TEST(BoundsRectTest, ExtendStartsFromTheFirstPointThenGrows)
{
  BoundsRect bounds;
  bounds.Extend({-5, 7});
  EXPECT_EQ(bounds, (BoundsRect{-5, 7, -5, 7}));
  bounds.Extend({3, -2});
  bounds.Extend({0, 0});
  EXPECT_EQ(bounds, (BoundsRect{-5, -2, 3, 7}));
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

TEST(PathGeometryTest, PlotRectKeepsTheBoundsAspectCentred)
{
  struct Case {
    BoundsRect bounds;
    BoundsRect plot;
  };
  const Case cases[] = {
      {{0, 0, 200, 100}, {0, 75, 300, 225}}, // wide: full width, centred vertically
      {{0, 0, 100, 200}, {75, 0, 225, 300}}, // tall: full height, centred horizontally
      {{0, 0, 300, 101}, {0, 99, 300, 200}}, // spare 199: offset rounded down
      {{0, 0, 0, 50}, {147, 0, 153, 300}},   // zero width taken as 1
      {{5, 5, 5, 5}, {0, 0, 300, 300}},      // a point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bounds.Right << "x" << c.bounds.Bottom);
    EXPECT_EQ(FitPlotRect(300, 300, c.bounds), c.plot);
  }
}

TEST(PathGeometryTest, MappingIsNorthUpAndRoundsToNearest)
{
  const PathMapping mapping({0, 0, 1000, 1000}, {10, 20, 310, 320});
  struct Case {
    PlanePoint plane;
    PixelPoint pixel;
  };
  const Case cases[] = {
      {{0, 1000}, {10, 20}},   // north-west corner at the top left
      {{1000, 0}, {310, 320}}, // south-east corner at the bottom right
      {{1, 0}, {10, 320}},     // 0.3 pixel
      {{2, 0}, {11, 320}},     // 0.6 pixel
      {{5, 0}, {12, 320}},     // 1.5 pixels: halves away from zero
      {{0, 2}, {10, 319}},     // north is up
      {{-10, 1010}, {7, 17}},  // outside the view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.plane.Easting << "," << c.plane.Northing);
    EXPECT_EQ(mapping.ToPixel(c.plane), c.pixel);
  }
  EXPECT_EQ(mapping.ToPlane({160, 170}), (PlanePoint{500, 500}));
  EXPECT_EQ(mapping.ToPlane({11, 319}), (PlanePoint{3, 3}));
}

TEST(PathGeometryTest, InverseMappingReturnsWithinOnePixelsWorth)
{
  const PathMapping mapping({-3000, 7000, 5000, 15000}, {0, 0, 300, 300});
  const double metresPerPixel = 8000.0 / 300;
  for (const PlanePoint point :
       {PlanePoint{-3000, 7000}, PlanePoint{1234, 9876}, PlanePoint{4999, 14999}}) {
    SCOPED_TRACE(testing::Message() << point.Easting << "," << point.Northing);
    const PlanePoint back = mapping.ToPlane(mapping.ToPixel(point));
    EXPECT_LE(std::abs(back.Easting - point.Easting), metresPerPixel);
    EXPECT_LE(std::abs(back.Northing - point.Northing), metresPerPixel);
  }
}

TEST(PathGeometryTest, HugeSizesDoNotOverflow)
{
  // 40,000 km onto the largest paint box: each product is far beyond 32 bits.
  const BoundsRect view{-20000000, -20000000, 20000000, 20000000};
  const BoundsRect plot{0, 0, kMaxPaintBoxSide, kMaxPaintBoxSide};
  const PathMapping mapping(view, plot);
  // 8388607.5 pixels from either edge, rounded away from zero.
  EXPECT_EQ(mapping.ToPixel({0, 0}), (PixelPoint{8388608, 8388607}));
  EXPECT_EQ(mapping.ToPixel({10000000, -10000000}), (PixelPoint{12582911, 12582911}));
  EXPECT_EQ(mapping.ToPixel({20000000, 20000000}), (PixelPoint{kMaxPaintBoxSide, 0}));
  EXPECT_EQ(mapping.ToPlane({kMaxPaintBoxSide, 0}), (PlanePoint{20000000, 20000000}));
  EXPECT_EQ(mapping.ToPlane({kMaxPaintBoxSide - 1, 1}), (PlanePoint{19999998, 19999998}));
}

int64_t g_nowMs = 0;
int64_t SteppingClock()
{
  return g_nowMs += 500;
}

TEST(StorePixelPositionsTest, StoresEachSentencesPixelOrZeroAndShowsProgress)
{
  GPSDataArray track;
  track.Append(GoodRecord(1000, 2000));
  DataGPS rmcOnly = GoodRecord(1000, 2000);
  rmcOnly.Flags = GPS_RMC;
  rmcOnly.RMC.Northing = 1000;
  track.Append(rmcOnly);
  DataGPS zeroEasting = GoodRecord(0, 1500);
  zeroEasting.GGAX = 77; // an earlier zoom's value is replaced
  track.Append(zeroEasting);

  RecordingProgressSink sink;
  ProgressSink* previousSink = SetProgressSink(&sink);
  MillisecondClock previousClock = SetMillisecondClock(&SteppingClock);
  const PathMapping mapping({0, 1000, 1000, 2000}, {0, 0, 100, 100});
  StorePixelPositions(track, mapping);
  SetMillisecondClock(previousClock);
  SetProgressSink(previousSink);

  struct Expected {
    int32_t ggaX, ggaY, rmcX, rmcY;
  };
  const Expected expected[] = {{100, 0, 100, 0}, {0, 0, 100, 100}, {0, 0, 0, 0}};
  for (int i = 0; i < track.Count(); ++i) {
    SCOPED_TRACE(i);
    const DataGPS& record = *track.Record(i);
    EXPECT_EQ(record.GGAX, expected[i].ggaX);
    EXPECT_EQ(record.GGAY, expected[i].ggaY);
    EXPECT_EQ(record.RMCX, expected[i].rmcX);
    EXPECT_EQ(record.RMCY, expected[i].rmcY);
  }
  ASSERT_EQ(sink.updates.size(), 3u);
  EXPECT_EQ(sink.updates[0].text, "Calc points...\n1 of 3 (0%)");
  EXPECT_EQ(sink.updates[2].text, "Calc points...\n3 of 3 (66%)");
  EXPECT_FALSE(sink.updates[2].abortVisible);
  EXPECT_EQ(sink.destroyed, sink.created); // the level ended and the window went away
}

// A list over a track whose record i lies i metres east of the origin of the search.
class NearestRecordTest : public testing::Test {
protected:
  void Build(const std::vector<int32_t>& metresEast)
  {
    for (size_t i = 0; i < metresEast.size(); ++i) {
      m_track.Append(GoodRecord(kEast + metresEast[i], kNorth));
      m_points.Indexes.push_back(static_cast<int>(i));
    }
  }
  int Nearest(int32_t metresEast) const
  {
    return NearestRecord(m_points, m_track, PathType::RMC, {kEast + metresEast, kNorth});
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
  m_track.Append(GoodRecord(kEast + 50, kNorth));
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
