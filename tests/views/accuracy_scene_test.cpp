// The accuracy window's scatter: the scene's points, circles and scale for a small known set,
// and the painter putting them where the scene says.

#include "views/accuracy_painter.h"
#include "views/accuracy_scene.h"

#include <QFont>
#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Three points 0, 1 and 2 s apart; CEP50 and 2DRMS known, CEP95 missing.
AccuracyReport SmallReport()
{
  AccuracyReport report;
  report.Samples = {{3, 4, 0, 10000, 0, 4, false},
                    {-1, 0, 0, 11000, 1, 1, false},
                    {0, -2, 0, 12000, 2, 4, false}};
  report.Figures[static_cast<size_t>(AccuracyFigure::Cep50)] = Figure::Of(1.5);
  report.Figures[static_cast<size_t>(AccuracyFigure::Cep95)] = Figure::Missing("too few points");
  report.Figures[static_cast<size_t>(AccuracyFigure::Drms2)] = Figure::Of(5);
  return report;
}

TEST(AccuracySceneTest, PointsCirclesAndScaleOfAKnownSet)
{
  const AccuracyScene scene = AccuracySceneOf(SmallReport(), ScatterColour::Time, "title");
  ASSERT_TRUE(scene.HasPlot());
  const std::vector<ScatterPoint> points = {{3, 4, 4, 0}, {-1, 0, 1, 0.5}, {0, -2, 4, 1}};
  EXPECT_EQ(scene.Points, points);
  const std::vector<ScatterCircle> circles = {{AccuracyFigure::Cep50, "CEP50", 1.5},
                                              {AccuracyFigure::Drms2, "2DRMS", 5}};
  EXPECT_EQ(scene.Circles, circles);
  EXPECT_EQ(scene.Qualities, (std::vector<uint8_t>{1, 4}));
  // The 2DRMS circle reaches farthest: 5 m, and a tenth more is 5.5 m; about four steps of 2 m
  // from the middle, ending on a grid line.
  EXPECT_DOUBLE_EQ(scene.GridStep, 2);
  EXPECT_DOUBLE_EQ(scene.HalfSide, 6);
}

TEST(AccuracySceneTest, NoPointSaysSoAndEqualPointsStillHaveAPlot)
{
  EXPECT_EQ(AccuracySceneOf(AccuracyReport(), ScatterColour::Quality, "").Message,
            "No record to plot");
  AccuracyReport equal;
  equal.Samples = {{0, 0, 0, 0, 0, 1, false}, {0, 0, 0, 1000, 1, 1, false}};
  const AccuracyScene scene = AccuracySceneOf(equal, ScatterColour::Quality, "");
  ASSERT_TRUE(scene.HasPlot());
  EXPECT_GT(scene.HalfSide, 0);
  EXPECT_TRUE(scene.Circles.empty());
}

TEST(AccuracySceneTest, GridStepIsOneTwoOrFiveTimesAPowerOfTen)
{
  const struct {
    double least;
    double step;
  } cases[] = {{1, 1}, {1.2, 2}, {3, 5}, {7, 10}, {0.3, 0.5}, {0.0025, 0.005}, {140, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.least);
    EXPECT_DOUBLE_EQ(GridStepFor(c.least), c.step);
  }
}

TEST(AccuracyPainterTest, DrawsPointsInTheirColourAndTheCrossAtTheReference)
{
  const AccuracyScene scene = AccuracySceneOf(SmallReport(), ScatterColour::Quality, "title");
  const AccuracyPainter painter(QSize(400, 400), QFont());
  const QImage picture = painter.Picture(scene);
  const QPointF rtk = painter.PlotPoint(scene, 0, -2);
  const QPointF gps = painter.PlotPoint(scene, -1, 0);
  EXPECT_EQ(picture.pixelColor(rtk.toPoint()), AccuracyPainter::QualityColor(4));
  EXPECT_EQ(picture.pixelColor(gps.toPoint()), AccuracyPainter::QualityColor(1));
  EXPECT_EQ(picture.pixelColor(painter.PlotRect().center().toPoint() + QPoint(5, 0)),
            QColor(Qt::black));
  // The 2DRMS circle (purple), 5 m from the reference, away from the grid lines.
  const QPointF onCircle = painter.PlotPoint(scene, 5 * std::cos(1.75), 5 * std::sin(1.75));
  bool circle = false;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const QColor color = picture.pixelColor(onCircle.toPoint() + QPoint(dx, dy));
      circle = circle || (color.red() > 120 && color.green() < 100 && color.blue() > 120);
    }
  }
  EXPECT_TRUE(circle);
}

} // namespace
