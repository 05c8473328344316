/*
 * Drives a real TZoomler with Qt mouse events and checks its window, drag mode, auto-repeat,
 * cursors, painted pixels and the order of its events. A drag reports scrolling or zooming for
 * each accepted move and one changed on release. Track clicks, arrow steps and setters report
 * changed at once. Expected values are worked from the 200 x 14 geometry, where one pixel is
 * kUnitsPerPixel units.
 */
#include "controls/zoomler.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 200 x 14 bar over 1..100 showing 30..72 (the initial state), recording its events. Its
// thumb lies at 64..138; one pixel of its 176-pixel track is 99/176 of a unit.
class ZoomlerTest : public testing::Test {
protected:
  void SetUp() override
  {
    bar.OnChanged = [this](TZoomler*) { events.push_back("changed"); };
    bar.OnZooming = [this](TZoomler*) { events.push_back("zooming"); };
    bar.OnScrolling = [this](TZoomler*) { events.push_back("scrolling"); };
    bar.OnVisibleChanged = [this](TZoomler*) { events.push_back("visible"); };
    bar.show();
    // show() can report through OnVisibleChanged, so the log is cleared to start each test empty.
    events.clear();
  }

  void Press(QPoint p) { QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, p); }
  void Move(QPoint p) { QTest::mouseMove(&bar, p); }
  void Release(QPoint p) { QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, p); }
  void ExpectWindow(double start, double finish)
  {
    EXPECT_NEAR(bar.Start(), start, 1e-9);
    EXPECT_NEAR(bar.Finish(), finish, 1e-9);
  }

  // The 99 units from Min 1 to Max 100 spread over the 176-pixel track.
  static constexpr double kUnitsPerPixel = 99.0 / 176;
  TZoomler bar;
  std::vector<std::string> events;
};

TEST_F(ZoomlerTest, InitialState)
{
  EXPECT_EQ(bar.size(), QSize(200, 14));
  EXPECT_EQ(bar.Min(), 1);
  EXPECT_EQ(bar.Max(), 100);
  ExpectWindow(30, 72);
  EXPECT_EQ(bar.Step(), 1);
  EXPECT_TRUE(bar.DblClkEnable());
  EXPECT_EQ(bar.BorderStyle(), bsNone);
  EXPECT_EQ(bar.Orientation(), Qt::Horizontal);
  EXPECT_EQ(bar.ThumbStart(), 64);
  EXPECT_EQ(bar.ThumbEnd(), 138);
}

TEST_F(ZoomlerTest, SettersClampAndReportChanges)
{
  // Each row starts from 1..100, 30..72 with Step 1. Min is held one Step under Max (100 and 150
  // both give 99) and Max one Step over Min. Start and Finish stay inside Min..Max, but 80 and 10
  // are stored even where they cross the other end.
  const struct {
    const char* what;
    void (TZoomler::*set)(double);
    double (TZoomler::*get)() const;
    double value;
    double stored;
  } cases[] = {
      {"Min at Max", &TZoomler::SetMin, &TZoomler::Min, 100, 99},
      {"Min above Max", &TZoomler::SetMin, &TZoomler::Min, 150, 99},
      {"Min", &TZoomler::SetMin, &TZoomler::Min, -5, -5},
      {"Max at Min", &TZoomler::SetMax, &TZoomler::Max, 1, 2},
      {"Max", &TZoomler::SetMax, &TZoomler::Max, 500, 500},
      {"Start below Min", &TZoomler::SetStart, &TZoomler::Start, -5, 1},
      {"Start past Finish", &TZoomler::SetStart, &TZoomler::Start, 80, 80},
      {"Finish above Max", &TZoomler::SetFinish, &TZoomler::Finish, 500, 100},
      {"Finish below Start", &TZoomler::SetFinish, &TZoomler::Finish, 10, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bar.SetRange(1, 100, 30, 72);
    events.clear();
    (bar.*c.set)(c.value);
    EXPECT_EQ((bar.*c.get)(), c.stored);
    EXPECT_EQ(events, (std::vector<std::string>{"changed"}));
    events.clear();
    (bar.*c.set)(c.value);
    EXPECT_TRUE(events.empty()) << "the same value again changes nothing";
  }
  bar.SetStep(7);
  EXPECT_EQ(bar.Step(), 7);
  EXPECT_TRUE(events.empty()) << "Step is stored silently";
}

TEST_F(ZoomlerTest, SetRangeStoresUnchecked)
{
  // Inverted bounds and a window outside them are kept as given, so one SetRange call can move
  // both bounds past each other without the single setters' clamps.
  bar.SetRange(50, 10, 200, -3);
  EXPECT_EQ(bar.Min(), 50);
  EXPECT_EQ(bar.Max(), 10);
  ExpectWindow(200, -3);
  EXPECT_EQ(events, (std::vector<std::string>{"changed"}));
}

TEST_F(ZoomlerTest, SetWindowMovesTheWindowInside)
{
  // A window keeps its width and is shifted inside Min..Max: 90..120 slides down to 70..100 and
  // −10..20 up to 1..31. A window wider than the 99-unit range becomes the whole range.
  const struct {
    double start, finish;
    double expectedStart, expectedFinish;
  } cases[] = {
      {40, 60, 40, 60}, {90, 120, 70, 100}, {-10, 20, 1, 31}, {-10, 200, 1, 100}, {0, 200, 1, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.finish);
    bar.SetRange(1, 100, 30, 72);
    events.clear();
    bar.SetWindow(c.start, c.finish);
    ExpectWindow(c.expectedStart, c.expectedFinish);
    EXPECT_EQ(events.size(), 1u);
  }
  events.clear();
  // The last row already left the window at 1..100.
  bar.SetWindow(1, 100);
  EXPECT_TRUE(events.empty()) << "an unchanged window";
}

TEST_F(ZoomlerTest, DraggingTheThumbStopsAtTheEndsKeepingTheWidth)
{
  // x = 100 lies in the ThumbMiddle zone of the 64..138 thumb.
  Press({100, 7});
  EXPECT_EQ(bar.DragMode(), TZoomler::dmThumb);
  Move({110, 7});
  ExpectWindow(30 + 10 * kUnitsPerPixel, 72 + 10 * kUnitsPerPixel);
  // 89 more pixels would carry Finish past Max, so the thumb stops there, keeping the 42-unit
  // width: 58..100.
  Move({199, 7});
  ExpectWindow(58, 100);
  // A move to the same point leaves the window alone and logs no third scrolling.
  Move({199, 7});
  EXPECT_EQ(events, (std::vector<std::string>{"scrolling", "scrolling"}));
  Release({199, 7});
  EXPECT_EQ(events.back(), "changed");
  EXPECT_EQ(bar.DragMode(), TZoomler::dmNone);

  // Grabbing 20 pixels into the thumb and dragging far left stops at Min, again 42 units wide.
  Press({bar.ThumbStart() + 20, 7});
  Move({0, 7});
  ExpectWindow(1, 43);
  Release({0, 7});
}

TEST_F(ZoomlerTest, DraggingAnEndKeepsTheWindowWiderThanStep)
{
  bar.SetStep(10);
  // x = 70 lies in the LowGrip, 65..74.
  Press({70, 7});
  EXPECT_EQ(bar.DragMode(), TZoomler::dmLowEnd);
  Move({90, 7});
  ExpectWindow(30 + 20 * kUnitsPerPixel, 72);
  // 40 more pixels would leave 8.25 units, less than Step: the end stays.
  Move({130, 7});
  ExpectWindow(30 + 20 * kUnitsPerPixel, 72);
  // The refused move still counts: the next delta is taken from x = 130.
  Move({60, 7});
  // The delta is −70 pixels from the refused x = 130, so Start falls to 30 + 20k − 70k = 30 − 50k.
  ExpectWindow(30 - 50 * kUnitsPerPixel, 72);
  Move({0, 7});
  ExpectWindow(1, 72); // stops at Min
  Release({0, 7});
  // The refused move to x = 130 adds no zooming.
  EXPECT_EQ(events, (std::vector<std::string>{"zooming", "zooming", "zooming", "changed"}));

  events.clear();
  // ThumbEnd() − 5 falls in the HighGrip, the 10 pixels just inside the thumb's end.
  Press({bar.ThumbEnd() - 5, 7});
  EXPECT_EQ(bar.DragMode(), TZoomler::dmHighEnd);
  Move({bar.ThumbEnd() - 5 + 200, 7});
  ExpectWindow(1, 100); // stops at Max
  // Far past the low end: the window would be empty, so the end stays.
  Move({-300, 7});
  ExpectWindow(1, 100);
  Release({0, 7});
  EXPECT_EQ(events, (std::vector<std::string>{"zooming", "changed"}));
}

TEST_F(ZoomlerTest, VerticalBarDragsUpwardToHigherValues)
{
  bar.SetOrientation(Qt::Vertical);
  bar.resize(14, 200);
  bar.repaint();
  ASSERT_EQ(bar.ThumbStart(), 62);
  ASSERT_EQ(bar.ThumbEnd(), 136);
  Press({7, 100});
  // Moving up ten pixels raises both ends by ten pixels' worth of units.
  Move({7, 90});
  ExpectWindow(30 + 10 * kUnitsPerPixel, 72 + 10 * kUnitsPerPixel);
  Release({7, 90});
}

TEST_F(ZoomlerTest, ClickOnTheTrackPagesTowardIt)
{
  Press({30, 7});
  Release({30, 7});
  // The room below the window, Start − Min = 29 units, is spread over the 53 pixels from x = 11 to
  // the thumb at 64. The click lies 34 of those pixels from the thumb, so the page is 29·34/53 ≈
  // 18.6.
  const double d = 29.0 / 53 * 34;
  ExpectWindow(30 - d, 72 - d);
  EXPECT_EQ(events, (std::vector<std::string>{"changed"}));

  bar.SetRange(1, 100, 30, 72);
  Press({160, 7});
  Release({160, 7});
  // Above the thumb the room is Max − Finish = 28 units over the 51 pixels from the thumb end 138
  // to the high button at 189. The click lies 22 pixels past the thumb.
  const double u = 28.0 / (200 - 138 - 11) * (160 - 138);
  ExpectWindow(30 + u, 72 + u);

  bar.SetRange(1, 100, 1, 43);
  events.clear();
  // The page happens on press: Start has already left Min before the release.
  Press({bar.ThumbEnd() + 20, 7});
  EXPECT_GT(bar.Start(), 1);
  Release({bar.ThumbEnd() + 20, 7});
}

TEST_F(ZoomlerTest, ArrowButtonsStepAndRepeat)
{
  // The press on the low button steps both ends down by Step at once and starts auto-repeat, first
  // after 500 ms.
  Press({5, 7});
  ExpectWindow(29, 71);
  EXPECT_TRUE(bar.LowButtonPressed());
  EXPECT_TRUE(bar.IsRepeating());
  EXPECT_EQ(bar.RepeatInterval(), 500);
  // Each RepeatTick steps once more; after the first one the interval drops to 50.
  bar.RepeatTick();
  ExpectWindow(28, 70);
  EXPECT_EQ(bar.RepeatInterval(), 50);
  bar.RepeatTick();
  ExpectWindow(27, 69);
  Release({5, 7});
  EXPECT_FALSE(bar.IsRepeating());
  EXPECT_FALSE(bar.LowButtonPressed());
  EXPECT_EQ(events, (std::vector<std::string>{"changed", "changed", "changed"}));

  // The last step down stops exactly at Min.
  bar.SetStep(5);
  // From 3 a full Step of 5 would pass Min, so the window moves only 2 units and keeps its 47-unit
  // width.
  bar.SetRange(1, 100, 3, 50);
  Press({5, 7});
  ExpectWindow(1, 48);
  Release({5, 7});

  bar.SetRange(1, 100, 30, 98);
  // Here 98 + 5 would pass Max, so the high button moves the window only 2 units, to 32..100.
  Press({195, 7});
  ExpectWindow(32, 100);
  EXPECT_TRUE(bar.HighButtonPressed());
  Release({195, 7});
  EXPECT_FALSE(bar.HighButtonPressed());
}

TEST_F(ZoomlerTest, ArrowAtTheEndOfTheRangeDoesNothing)
{
  bar.SetRange(1, 100, 1, 100);
  events.clear();
  // With the window at both ends, neither button repeats or shows pressed, and nothing is
  // reported.
  Press({5, 7});
  EXPECT_FALSE(bar.IsRepeating());
  EXPECT_FALSE(bar.LowButtonPressed());
  Release({5, 7});
  Press({195, 7});
  EXPECT_FALSE(bar.IsRepeating());
  Release({195, 7});
  ExpectWindow(1, 100);
  EXPECT_TRUE(events.empty());
}

TEST_F(ZoomlerTest, DoubleClickOutsideTheZonesShowsTheWholeRange)
{
  // y = 1 is outside every zone, since only rows 3..10 hit anything.
  QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, {100, 1});
  ExpectWindow(1, 100);
  EXPECT_EQ(events, (std::vector<std::string>{"changed"}));

  bar.SetRange(1, 100, 30, 72);
  QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, {100, 7});
  ExpectWindow(30, 72); // on the thumb

  bar.SetDblClkEnable(false);
  QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, {100, 1});
  ExpectWindow(30, 72); // disabled
}

TEST_F(ZoomlerTest, CursorShapesFollowTheZones)
{
  const struct {
    QPoint point;
    Qt::CursorShape shape;
  } cases[] = {
      {{70, 7}, Qt::SizeHorCursor},       {{130, 7}, Qt::SizeHorCursor},
      {{100, 7}, Qt::PointingHandCursor}, {{30, 7}, Qt::ArrowCursor},
      {{5, 7}, Qt::ArrowCursor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point.x());
    Move(c.point);
    EXPECT_EQ(bar.cursor().shape(), c.shape);
  }
  bar.SetOrientation(Qt::Vertical);
  bar.resize(14, 200);
  bar.repaint();
  Move({7, 65});
  EXPECT_EQ(bar.cursor().shape(), Qt::SizeVerCursor);
}

TEST_F(ZoomlerTest, VisibilityChangesAreReported)
{
  bar.hide();
  // The second hide changes nothing, so three calls report twice.
  bar.hide();
  bar.show();
  EXPECT_EQ(events, (std::vector<std::string>{"visible", "visible"}));
}

// Pixel colours of a grab, as 0xRRGGBB.
QRgb PixelAt(const QImage& image, int x, int y)
{
  // Masking drops the alpha byte, so colours compare as plain 0xRRGGBB.
  return image.pixel(x, y) & 0xFFFFFF;
}

TEST_F(ZoomlerTest, ArrowsAreGreyAtTheEndsOfTheRange)
{
  // An arrow turns 0x808080 when the window already touches its end: Start at Min greys the low
  // arrow, Finish at Max the high one.
  const struct {
    double start, finish;
    QRgb low, high;
  } cases[] = {
      {30, 72, 0x000000, 0x000000},
      {1, 72, 0x808080, 0x000000},
      {30, 100, 0x000000, 0x808080},
      {1, 100, 0x808080, 0x808080},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.finish);
    bar.SetRange(1, 100, c.start, c.finish);
    const QImage horizontal = bar.grab().toImage();
    EXPECT_EQ(PixelAt(horizontal, 7, 7), c.low);
    EXPECT_EQ(PixelAt(horizontal, 193, 7), c.high);
  }
  bar.SetOrientation(Qt::Vertical);
  bar.resize(14, 200);
  // With 1..72 the low end is reached, so the bottom arrow greys while the top one, standing for
  // the high end, stays black.
  bar.SetRange(1, 100, 1, 72);
  const QImage vertical = bar.grab().toImage();
  EXPECT_EQ(PixelAt(vertical, 7, 7), 0x000000u) << "the top arrow stands for the high end";
  EXPECT_EQ(PixelAt(vertical, 7, 193), 0x808080u);
}

TEST_F(ZoomlerTest, PaintsTrackThumbAndGrips)
{
  // In the default 30..72 window, x = 30 is track and 100 the thumb middle. 69 and 70 are the
  // LowGrip's line pair, and 64 and 138 are the thumb's bevel edges.
  const QImage image = bar.grab().toImage();
  EXPECT_EQ(PixelAt(image, 30, 7), 0xE0E0E0u) << "track";
  EXPECT_EQ(PixelAt(image, 100, 7), 0xC0C0C0u) << "thumb";
  EXPECT_EQ(PixelAt(image, 69, 7), 0x000000u) << "black grip line";
  EXPECT_EQ(PixelAt(image, 70, 7), 0xFFFFFFu) << "white grip line";
  EXPECT_EQ(PixelAt(image, 64, 5), 0xFFFFFFu) << "raised bevel: light left edge";
  EXPECT_EQ(PixelAt(image, 138, 5), ColorToQColor(cl3DDkShadow).rgb() & 0xFFFFFF)
      << "dark right edge";
}

TEST_F(ZoomlerTest, PressedButtonLooksSunken)
{
  bar.SetStep(1);
  // Finish 72 is below Max, so the press on the high button is taken and the button is drawn
  // pressed.
  Press({195, 7});
  const QImage pressed = bar.grab().toImage();
  Release({195, 7});
  const QImage released = bar.grab().toImage();
  // The button's left edge (x = 189) is light when raised and dark when sunken.
  EXPECT_EQ(PixelAt(released, 189, 5), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(pressed, 189, 5), ColorToQColor(cl3DDkShadow).rgb() & 0xFFFFFF);
}

} // namespace
