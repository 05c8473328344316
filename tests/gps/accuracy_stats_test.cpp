// The accuracy figures of point sets with known answers.

#include "gps/accuracy_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using enum AccuracyFigure;

std::vector<EnuSample> Points(const std::vector<std::pair<double, double>>& points)
{
  std::vector<EnuSample> samples;
  for (const auto& [e, n] : points)
    samples.push_back({e, n, 0, static_cast<int64_t>(samples.size()) * 1000, 0, 1, true});
  return samples;
}

std::vector<EnuSample> Circle(double radius, int count)
{
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < count; ++i) {
    // Evenly spaced angles put every point at exactly the radius from the origin.
    const double angle = 2 * std::numbers::pi * i / count;
    points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return Points(points);
}

double ValueOf(const FigureSet& figures, AccuracyFigure figure)
{
  const Figure& f = figures[static_cast<size_t>(figure)];
  EXPECT_TRUE(f.Value.has_value()) << FigureInfo(figure).Key << ": " << f.Reason;
  return f.Value.value_or(-1);
}

// Known answers: figure -> value, within an absolute tolerance.
struct Expected {
  AccuracyFigure figure;
  double value;
  double tolerance;
};

TEST(AccuracyStats, PointSetsWithKnownAnswers)
{
  // Over 360 evenly spaced points each axis has mean 0 and mean square r²/2, so the population
  // sigma r/√2 is scaled by √(n/(n − 1)).
  const double sampleFactor = std::sqrt(360.0 / 359); // n / (n - 1) of the sample sigma
  const struct Case {
    const char* name;
    std::vector<EnuSample> samples;
    std::vector<Expected> expected;
  } cases[] = {
      {"circle of radius 5",
       Circle(5, 360),
       {{Cep50, 5, 1e-9}, {Cep95, 5, 1e-9}, {Cep99, 5, 1e-9}, {RmsH, 5, 1e-9}, {MaxH, 5, 1e-9},
        {SigmaE, 5 / std::numbers::sqrt2 * sampleFactor, 1e-9},
        {Drms2, 10 * sampleFactor, 1e-9}}},
      {"single point",
       Points({{3, 4}}),
       {{Count, 1, 0}, {Cep50, 5, 0}, {Cep99, 5, 0}, {RmsH, 5, 0}, {MaxH, 5, 0}, {MaxHTime, 0, 0}}},
      {"all points equal",
       Points(std::vector<std::pair<double, double>>(10, {1, 1})),
       {{SigmaE, 0, 0}, {SigmaN, 0, 0}, {Drms2, 0, 0}, {Cep50, std::numbers::sqrt2, 1e-12},
        {Cep50Formula, 0, 0}}},
      {"two points",
       Points({{-1, 0}, {2, 0}}),
       {{SigmaE, 1.5 * std::numbers::sqrt2, 1e-12}, {SigmaN, 0, 0}, {Cep50, 1, 0}, {Cep95, 2, 0},
        {RmsH, std::sqrt(2.5), 1e-12}, {MaxH, 2, 0}, {MaxHTime, 1, 0}}},
  };
  // In the two-point row the mean is 0.5, so both deviations are 1.5 and the sample variance is
  // 4.5 = (1.5√2)². The distances 1 and 2 give CEP50 1 by nearest rank and RMS √((1 + 4)/2).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FigureSet figures;
    // With true, CEP, RMS and MaxH measure distances from a reference at 0,0, while the sigmas are
    // taken about the points' own mean. That is why equal points at 1,1 give Cep50 √2 but
    // Cep50Formula 0.
    ComputePointFigures(c.samples, true, figures);
    for (const Expected& e : c.expected) {
      SCOPED_TRACE(FigureInfo(e.figure).Key);
      EXPECT_NEAR(ValueOf(figures, e.figure), e.value, e.tolerance);
    }
  }
}

// A circular normal cloud: CEP(p) = sigma sqrt(-2 ln(1 - p)).
TEST(AccuracyStats, NormalCloudMatchesItsAnalyticCep)
{
  constexpr double kSigma = 2.0;
  // A fixed seed gives the same 100000 draws on every run, so the 2 % tolerance is checked against
  // one known cloud.
  std::mt19937 random(20240531);
  std::normal_distribution<double> normal(0, kSigma);
  std::vector<std::pair<double, double>> points(100000);
  for (auto& [e, n] : points) {
    e = normal(random);
    n = normal(random);
  }
  FigureSet figures;
  ComputePointFigures(Points(points), false, figures);
  // With sigma 2, CEP50 = 2√(2 ln 2) ≈ 2.35 and 2drms = 2√(σE² + σN²) = 2√2·σ, while Cep50Formula
  // is 0.5887 (σE + σN).
  const Expected expected[] = {
      {Cep50, kSigma * std::sqrt(-2 * std::log(0.50)), 0},
      {Cep95, kSigma * std::sqrt(-2 * std::log(0.05)), 0},
      {Cep99, kSigma * std::sqrt(-2 * std::log(0.01)), 0},
      {Cep50Formula, 0.5887 * 2 * kSigma, 0},
      {Drms2, 2 * std::numbers::sqrt2 * kSigma, 0},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(FigureInfo(e.figure).Key);
    EXPECT_NEAR(ValueOf(figures, e.figure), e.value, 0.02 * e.value);
  }
}

TEST(AccuracyStats, MissingFiguresSayWhy)
{
  FigureSet figures;
  // A single point without a reference leaves every figure that needs a spread or a reference
  // empty, with a reason.
  ComputePointFigures(Points({{3, 4}}), false, figures);
  const struct {
    AccuracyFigure figure;
    const char* reason;
  } cases[] = {
      {SigmaE, "needs at least 2 records"},
      {Drms2, "needs at least 2 records"},
      {SigmaU, "needs at least 2 records with a height"},
      {RmsH, "needs a reference point or log"},
      {MaxHTime, "needs a reference point or log"},
  };
  for (const auto& c : cases) {
    const Figure& f = figures[static_cast<size_t>(c.figure)];
    EXPECT_FALSE(f.Value.has_value()) << FigureInfo(c.figure).Key;
    EXPECT_EQ(f.Reason, c.reason);
  }
  // With the FigureSet reused, an empty list gives Count 0 and leaves the point figures empty.
  ComputePointFigures({}, true, figures);
  EXPECT_EQ(figures[static_cast<size_t>(Cep50)].Reason, "no records used");
  EXPECT_EQ(figures[static_cast<size_t>(RmsV)].Reason, "no records used");
  EXPECT_EQ(ValueOf(figures, Count), 0);
}

TEST(AccuracyStats, HeightsCountOnlyWhereThereAreHeights)
{
  std::vector<EnuSample> samples = Points({{0, 0}, {0, 0}, {0, 0}});
  samples[0].U = 1;
  samples[1].U = 3;
  samples[2].U = 100;
  // The third height, 100, is flagged absent, so both height figures use only 1 and 3: mean 2,
  // sample sigma √2, RMS √((1 + 9)/2) = √5.
  samples[2].HasHeight = false;
  FigureSet figures;
  ComputePointFigures(samples, true, figures);
  EXPECT_NEAR(ValueOf(figures, SigmaU), std::numbers::sqrt2, 1e-12);
  EXPECT_NEAR(ValueOf(figures, RmsV), std::sqrt(5.0), 1e-12);
}

TEST(AccuracyStats, NearestRankPercentile)
{
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i)
    hundred.push_back(i);
  // The last 20 of the descending list run from 20 down to 1, so both inputs arrive unsorted.
  std::vector<double> twenty(hundred.end() - 20, hundred.end());
  // The rank is ⌈p·n/100⌉, counted from the smallest value. 95 % of 20 is rank 19, 99 % rounds
  // 19.8 up to 20, and 1 % rounds 0.2 up to 1.
  const struct {
    std::vector<double>* values;
    int percent;
    double expected;
  } cases[] = {
      {&hundred, 50, 50}, {&hundred, 95, 95}, {&hundred, 99, 99}, {&hundred, 100, 100},
      {&twenty, 50, 10},  {&twenty, 95, 19},  {&twenty, 99, 20},  {&twenty, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.values->size()) + " values, " + std::to_string(c.percent) + " %");
    EXPECT_EQ(NearestRankPercentile(*c.values, c.percent), c.expected);
  }
}

TEST(AccuracyStats, EpochIntervalIsTheMedianStep)
{
  // The interval is the median step between consecutive times. The steps 1000, 1000, 2000, 1000
  // give 1000 despite the gap, and one −400 jump does not outweigh four steps of 100. Equal times
  // or a single time give no interval.
  const struct {
    std::vector<int64_t> times;
    std::optional<int64_t> interval;
  } cases[] = {
      {{1000, 2000, 3000, 5000, 6000}, 1000},    // a gap
      {{1000, 1100, 1200, 1300, 900, 1000}, 100}, // 10 Hz with a jump back
      {{5000, 5000, 5000}, std::nullopt},
      {{5000}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.times));
    EXPECT_EQ(EpochIntervalMs(c.times), c.interval);
  }
}

} // namespace
