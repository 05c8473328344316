/*
 * Turns an accuracy report into plain plot numbers. Each sample becomes a point carrying its share
 * of the time span, and the distinct qualities become the legend list. Each of CEP50, CEP95 and
 * 2DRMS with a positive value becomes a circle. The half side is then sized to hold the farthest
 * point or circle with a margin, and rounded up to a whole number of grid steps.
 */
#include "accuracy_scene.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kSmallestHalfSide = 0.01; // a centimetre: all points equal still draw a plot
constexpr double kMargin = 1.1;            // room beyond the farthest point or circle
constexpr int kGridLinesPerHalf = 4;       // about that many grid steps from the middle out

const std::pair<AccuracyFigure, const char*> kCircles[] = {{AccuracyFigure::Cep50, "CEP50"},
                                                           {AccuracyFigure::Cep95, "CEP95"},
                                                           {AccuracyFigure::Drms2, "2DRMS"}};

std::vector<ScatterPoint> PointsOf(const std::vector<EnuSample>& samples)
{
  // Earliest and latest by time, not by order. With no samples both are end(), and neither is
  // dereferenced since span is 0 and the loop does not run.
  const auto [first, last] = std::minmax_element(
      samples.begin(), samples.end(),
      [](const EnuSample& a, const EnuSample& b) { return a.TimeMs < b.TimeMs; });
  const double span = samples.empty() ? 0 : static_cast<double>(last->TimeMs - first->TimeMs);
  std::vector<ScatterPoint> points;
  points.reserve(samples.size());
  for (const EnuSample& sample : samples) {
    // Times 1000, 3000, 5000 give shares 0, 0.5, 1; a zero span (one sample, or all at one time)
    // gives every point 0.
    const double share = span > 0 ? static_cast<double>(sample.TimeMs - first->TimeMs) / span : 0;
    points.push_back({sample.E, sample.N, sample.Quality, share});
  }
  return points;
}

std::vector<uint8_t> QualitiesOf(const std::vector<ScatterPoint>& points)
{
  std::vector<uint8_t> qualities;
  for (const ScatterPoint& point : points)
    qualities.push_back(point.Quality);
  std::sort(qualities.begin(), qualities.end());
  // Sorted, then deduplicated, leaving each quality once in ascending order.
  qualities.erase(std::unique(qualities.begin(), qualities.end()), qualities.end());
  return qualities;
}

// The farthest extent, either way along either axis, of the points and the circles.
double Extent(const AccuracyScene& scene)
{
  double extent = 0;
  for (const ScatterPoint& point : scene.Points)
    extent = std::max({extent, std::abs(point.E), std::abs(point.N)});
  for (const ScatterCircle& circle : scene.Circles)
    extent = std::max(extent, circle.Radius);
  return extent;
}

} // namespace

double GridStepFor(double least)
{
  // least 0.3: power 0.1, and 0.1 and 0.2 are too small, so 0.5 is returned. The 1e-12 tolerance
  // lets a least a rounding hair above 1, 2 or 5 times the power still take that step.
  const double power = std::pow(10.0, std::floor(std::log10(least)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0})
    if (factor * power >= least * (1 - 1e-12))
      return factor * power;
  return 10 * power;
}

AccuracyScene AccuracySceneOf(const AccuracyReport& report, ScatterColour colour, std::string title)
{
  AccuracyScene scene;
  scene.Title = std::move(title);
  scene.Colour = colour;
  if (report.Samples.empty()) {
    scene.Message = "No record to plot";
    return scene;
  }
  scene.Points = PointsOf(report.Samples);
  scene.Qualities = QualitiesOf(scene.Points);
  // Only figures with a value above zero get a circle.
  for (const auto& [figure, label] : kCircles)
    if (const Figure& value = report.Get(figure); value.Value && *value.Value > 0)
      scene.Circles.push_back({figure, label, *value.Value});
  // Farthest extent 1.8 m gives half 1.98 and least 0.495, so the step is 0.5. The half side
  // becomes ceil(3.96) × 0.5 = 2.0. The -1e-9 keeps an exact multiple from gaining a step.
  const double half = std::max(Extent(scene) * kMargin, kSmallestHalfSide);
  scene.GridStep = GridStepFor(half / kGridLinesPerHalf);
  scene.HalfSide = std::ceil(half / scene.GridStep - 1e-9) * scene.GridStep;
  return scene;
}
