// What the path window draws: the colours of the two lists, the marks, which segments are
// drawn, a list that no longer fits the track, and two windows at different zooms.

#include "path_test_util.h"
#include "views/path/path_painter.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace {

const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kLime(0, 255, 0);
const QColor kWhite(255, 255, 255);

constexpr int32_t kEast = 500000;
constexpr int32_t kNorth = 6000000;

// A zigzag: good fixes along a straight line, bad ones 100 m off it between them.
std::vector<DataGPS> Zigzag()
{
  return {Fix(kEast, kNorth), Fix(kEast + 50, kNorth + 100, true), Fix(kEast + 100, kNorth),
          Fix(kEast + 150, kNorth + 100, true), Fix(kEast + 200, kNorth)};
}

class PathPaintTest : public PathFormTest {
protected:
  // A window tall enough to show the whole paint box at 100 %.
  TPathForm& OpenTall()
  {
    TPathForm& path = Open();
    path.resize(602, 450);
    QApplication::processEvents();
    return path;
  }
  // The colour is at the pixel or at one of its eight neighbours (a slanted line's pixels).
  bool Near(const QImage& picture, int x, int y, const QColor& color) const
  {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (ColorAt(picture, {x + dx, y + dy}) == color)
          return true;
      }
    }
    return false;
  }
  // Draws what a list should show of its segments: those between different pixels with an
  // end inside the visible part, each record mapped on its own. Returns their number.
  int DrawExpected(QPainter& painter, const GPSPointsArray& list, const QColor& color) const
  {
    const QRect visible = form->VisibleRect();
    auto pixel = [&](int index) {
      const PixelPoint at = PixelOf(index);
      return QPoint(at.X, at.Y);
    };
    painter.setPen(QPen(color, 1, Qt::SolidLine, Qt::FlatCap));
    int segments = 0;
    QPoint from = pixel(list.Indexes[0]);
    for (size_t k = 1; k < list.Indexes.size(); ++k) {
      const QPoint to = pixel(list.Indexes[k]);
      if (to == from)
        continue;
      if (visible.contains(from) || visible.contains(to)) {
        painter.drawLine(from, to);
        ++segments;
      }
      from = to;
    }
    return segments;
  }
  // The picture the window should show, and the number of segments in it; the ends' rings and
  // the scale bar as the painter draws them.
  std::pair<QImage, int> Expected() const
  {
    const QRect shown = form->VisibleRect().intersected(form->PaintBox()->rect());
    QImage picture(shown.size(), QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.translate(-shown.topLeft());
    painter.fillRect(shown, QColor(128, 128, 128));
    const BoundsRect plot = form->PlotRect();
    painter.fillRect(QRect(QPoint(plot.Left, plot.Top), QPoint(plot.Right - 1, plot.Bottom - 1))
                         .intersected(shown),
                     Qt::white);
    const int segments = DrawExpected(painter, form->Points().AllPoints, kRed) +
                         DrawExpected(painter, form->Points().GoodPoints, kNavy);
    const std::vector<int>& all = form->Points().AllPoints.Indexes;
    PaintEndRings(painter, PixelOf(all.front()), PixelOf(all.back()));
    PaintScaleBar(painter, form->VisiblePlot(), form->ViewScaleBar());
    return {picture, segments};
  }
};

TEST_F(PathPaintTest, RedAllPointsNavyFilteredPointsOnWhite)
{
  Append(Zigzag());
  TPathForm& path = OpenTall();
  ASSERT_EQ(path.Points().GoodPoints.Indexes, (std::vector<int>{0, 2, 4}));
  const PixelPoint p0 = PixelOf(0);
  const PixelPoint p1 = PixelOf(1);
  const PixelPoint p2 = PixelOf(2);
  const QImage picture = Picture();
  EXPECT_EQ(ColorAt(picture, {(p0.X + p2.X) / 2, p0.Y}), kNavy);          // good to good
  EXPECT_TRUE(Near(picture, (p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2, kRed)); // good to bad
  EXPECT_EQ(ColorAt(picture, {p1.X, p0.Y - 10}), kWhite);                 // inside the plot
  EXPECT_EQ(ColorAt(picture, {2, 2}), QColor(128, 128, 128)); // the plot's margin
  EXPECT_TRUE(path.StatusText(5).startsWith("6 ("))
      << path.StatusText(5).toStdString(); // 4 red, 2 navy

  path.chDFiltered->click();
  const QImage redOnly = Picture();
  EXPECT_EQ(ColorAt(redOnly, {(p0.X + p2.X) / 2, p0.Y}), kWhite);
  EXPECT_TRUE(path.StatusText(5).startsWith("4 ("));
  path.chDAll->click();
  Picture();
  EXPECT_TRUE(path.StatusText(5).startsWith("0 ("));
}

TEST_F(PathPaintTest, CurrentRecordCrossHoverDotAndDxCrosses)
{
  Append(Zigzag());
  TPathForm& path = OpenTall();
  track.SelectRecord(2);
  const PixelPoint p1 = PixelOf(1);
  const PixelPoint p2 = PixelOf(2);
  const PixelPoint p3 = PixelOf(3);
  Hover(QPoint(p3.X, p3.Y));
  ASSERT_EQ(path.Points().AllPoints.HoverIndex, 3);
  path.chDX->click();

  const QImage picture = Picture();
  // The cross is 20 pixels long each way, from P - 10 up to P + 9, drawn over the lines: the
  // navy line on to the next good fix shows past its right arm.
  for (const auto& [dx, dy] : {std::pair{-10, 0}, {-9, 0}, {0, -10}, {0, -9}, {0, 9}, {9, 0}})
    EXPECT_EQ(ColorAt(picture, {p2.X + dx, p2.Y + dy}), kBlack) << dx << "," << dy;
  EXPECT_EQ(ColorAt(picture, {p2.X, p2.Y + 10}), kWhite);
  EXPECT_EQ(ColorAt(picture, {p2.X, p2.Y - 2}), kGreen);
  EXPECT_EQ(ColorAt(picture, {p2.X + 12, p2.Y}), kNavy);
  EXPECT_EQ(ColorAt(picture, {p3.X, p3.Y - 2}), kLime);
  // dX: a small cross from P - 4 to P + 3 at the other points reached.
  EXPECT_EQ(ColorAt(picture, {p1.X - 4, p1.Y}), kBlack);
  EXPECT_EQ(ColorAt(picture, {p1.X, p1.Y - 4}), kBlack);
  EXPECT_EQ(ColorAt(picture, {p1.X, p1.Y - 5}), kWhite);
}

// The track starts at a green ring and ends at a red one, of the lists shown: without "All",
// a refused last fix is not the end.
TEST_F(PathPaintTest, RingsMarkTheStartAndTheEndOfTheShownLists)
{
  Append(Zigzag());
  TPathForm& path = OpenTall();
  const auto ringAt = [&](const QImage& picture, int record, int radius, const QColor& color) {
    const PixelPoint at = PixelOf(record);
    return ColorAt(picture, {at.X - radius, at.Y}) == color &&
           ColorAt(picture, {at.X, at.Y + radius}) == color;
  };
  const QImage both = Picture();
  EXPECT_TRUE(ringAt(both, 0, kStartRingRadius, kStartRingColor));
  EXPECT_TRUE(ringAt(both, 4, kEndRingRadius, kEndRingColor));
  EXPECT_FALSE(ringAt(both, 2, kEndRingRadius, kEndRingColor));

  track.Append(Fix(kEast + 250, kNorth + 100, true));
  track.NotifyChanged();
  EXPECT_TRUE(ringAt(Picture(), 5, kEndRingRadius, kEndRingColor));
  path.chDAll->click();
  const QImage filtered = Picture();
  EXPECT_TRUE(ringAt(filtered, 4, kEndRingRadius, kEndRingColor));
  EXPECT_FALSE(ringAt(filtered, 5, kEndRingRadius, kEndRingColor));
  EXPECT_TRUE(ringAt(filtered, 0, kStartRingRadius, kStartRingColor));
}

// The longest run of black pixels on a line of the picture's region.
int LongestBlackRun(const QImage& picture, const QRect& region)
{
  int longest = 0;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    int run = 0;
    for (int x = region.left(); x <= region.right(); ++x) {
      run = picture.pixelColor(x, y) == kBlack ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

// A track along the parallel of 60 degrees, where a plane metre is half a metre on the
// ground: the bar names a round length about a fifth of the plot wide, measured on the ground,
// and follows the zoom.
TEST_F(PathPaintTest, ScaleBarMeasuresTheGroundAndFollowsTheZoom)
{
  Append({FixAt(60, 10), FixAt(60, 10.04), FixAt(60, 10.08)});
  TPathForm& path = OpenTall();
  path.chDAll->click();
  path.chDFiltered->click(); // only the bar is black
  // The parallel's length on the ground, and the pixels it spans.
  const double groundMetres = 0.08 * 3.14159265358979 / 180 * 6378137 * 0.5;
  struct Case {
    int zoom;
    const char* text;
  };
  const Case cases[] = {{100, "500 m"}, {400, "200 m"}, {1600, "50 m"}, {100, "500 m"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    path.SetZoom(c.zoom);
    const double groundPerPixel = groundMetres / (PixelOf(2).X - PixelOf(0).X);
    const ScaleBar bar = path.ViewScaleBar();
    EXPECT_EQ(bar.Text, c.text);
    EXPECT_NEAR(bar.Pixels * groundPerPixel, bar.Metres, 0.01 * bar.Metres);
    EXPECT_NEAR(bar.Pixels, path.VisiblePlot().width() / 5, path.VisiblePlot().width() / 8);
    const QImage picture = Picture();
    const QRect shown = path.VisibleRect().intersected(path.PaintBox()->rect());
    const QRect corner = path.VisiblePlot().translated(-shown.topLeft());
    EXPECT_EQ(LongestBlackRun(picture, corner.adjusted(0, corner.height() / 2, 0, 0)), bar.Pixels);
  }
}

// No scale without a track to measure.
TEST_F(PathPaintTest, NoScaleBarWithoutPoints)
{
  TPathForm& path = OpenTall();
  EXPECT_EQ(path.ViewScaleBar().Pixels, 0);
  const QImage picture = Picture();
  EXPECT_EQ(LongestBlackRun(picture, picture.rect()), 0);
}

// A winding path of several thousand fixes, some repeated, seen at several zooms from many
// places: the window passes over whole stretches it cannot see, and must draw exactly what
// drawing every segment with a visible end draws.
TEST_F(PathPaintTest, OnlySegmentsWithAVisibleEndAreDrawn)
{
  std::vector<DataGPS> records;
  for (int i = 0; i < 3000; ++i) {
    const double t = (i - i % 3) * 0.004;                  // every fix three times
    const int32_t detour = i >= 512 && i < 768 ? 3000 : 0; // one stretch far off, then back
    records.push_back(Fix(kEast + detour + static_cast<int32_t>(1000 * std::sin(t)),
                          kNorth + static_cast<int32_t>(1000 * std::cos(1.3 * t))));
  }
  Append(records);
  TPathForm& path = Open();
  path.btnInterval->setValue(0);
  path.btnRefresh->click();
  QScrollBar* horizontal = path.ScrollBox()->horizontalScrollBar();
  QScrollBar* vertical = path.ScrollBox()->verticalScrollBar();
  const QSize view = path.ScrollBox()->viewport()->size();
  auto checkFrom = [&](int x, int y) {
    horizontal->setValue(x);
    vertical->setValue(y);
    const QImage picture = Picture().convertToFormat(QImage::Format_RGB32);
    const auto [expected, segments] = Expected();
    EXPECT_TRUE(path.StatusText(5).startsWith(QString("%1 (").arg(segments)))
        << path.StatusText(5).toStdString();
    return picture == expected;
  };
  for (int zoom : {100, 400, 1600, 6400}) {
    path.SetZoom(zoom);
    for (int x = 0; x < 8; ++x) {
      for (int y = 0; y < 8; ++y)
        ASSERT_TRUE(checkFrom(horizontal->maximum() * x / 8, vertical->maximum() * y / 8))
            << zoom << "% " << x << "/8, " << y << "/8";
    }
    // Views about the points where the window's stretches of 256 points begin and end.
    const std::vector<int>& all = path.Points().AllPoints.Indexes;
    for (size_t k = 255; k < all.size(); k += k % 256 == 0 ? 255 : 1) {
      const PixelPoint p = PixelOf(all[k]);
      ASSERT_TRUE(checkFrom(p.X + 10 - view.width() / 2, p.Y + 10 - view.height() / 2))
          << zoom << "% about " << k;
    }
  }
}

TEST_F(PathPaintTest, AListThatNoLongerFitsTheTrackStopsWithALogLine)
{
  Append(Zigzag());
  TPathForm& path = OpenTall();
  const PixelPoint p0 = PixelOf(0);
  track.Clear(); // not yet announced
  log.lines.clear();
  const QImage picture = Picture();
  EXPECT_TRUE(log.Has("Indexes mitsmatch! (0)"));
  EXPECT_TRUE(path.StatusText(5).startsWith("0 ("));
  EXPECT_EQ(ColorAt(picture, {p0.X + 5, p0.Y}), kWhite);
}

// Each window maps the track at its own zoom and draws from what it computed itself.
TEST_F(PathPaintTest, TwoWindowsAtDifferentZoomsDrawTheirOwnPixels)
{
  Append(Zigzag());
  TPathForm& path = OpenTall();
  const PixelPoint p0 = PixelOf(0);
  const PixelPoint p2 = PixelOf(2);
  TPathForm other(track, settings, filter);
  other.show();
  other.SetZoom(400);
  path.PaintBox()->update();
  const QImage picture = Picture();
  EXPECT_EQ(ColorAt(picture, {(p0.X + p2.X) / 2, p0.Y}), kNavy);
}

} // namespace
