/*
 * Computes the point figures from east/north/up samples. SpreadOf gives the means and sample
 * sigmas behind Sigma E/N/U, the CEP formula and 2DRMS. SetPercentiles ranks horizontal distances
 * from the origin to get CEP50, CEP95 and CEP99. SetErrors measures RMS and maximum error from the
 * origin, and runs only when a reference is given. Every figure ends up either with a value or as
 * Missing with a reason. kFigureInfo gives each figure its key, label and unit, in AccuracyFigure
 * order.
 */
#include "accuracy_stats.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// This is the factor of the approximation named in the Cep50Formula label, applied to σE + σN.
constexpr double kCep50Factor = 0.5887;
constexpr const char* kFewerThanTwo = "needs at least 2 records";
constexpr const char* kNoRecords = "no records used";
constexpr const char* kNoHeights = "no records with a height (RMC gives none)";
constexpr const char* kNoReference = "needs a reference point or log";

// FigureInfo looks entries up by the enum's value, so this order must follow AccuracyFigure.
constexpr std::array<AccuracyFigureInfo, kAccuracyFigureCount> kFigureInfo = {{
    {"count", "Records used", FigureUnit::None},
    {"mean_lat", "Mean latitude", FigureUnit::Degrees},
    {"mean_lon", "Mean longitude", FigureUnit::Degrees},
    {"mean_height", "Mean height", FigureUnit::Metres},
    {"sigma_e", "Sigma E", FigureUnit::Metres},
    {"sigma_n", "Sigma N", FigureUnit::Metres},
    {"sigma_u", "Sigma U", FigureUnit::Metres},
    {"cep50", "CEP50", FigureUnit::Metres},
    {"cep95", "CEP95", FigureUnit::Metres},
    {"cep99", "CEP99", FigureUnit::Metres},
    {"cep50_formula", "CEP50 0.5887(sE+sN)", FigureUnit::Metres},
    {"drms2", "2DRMS", FigureUnit::Metres},
    {"rms_h", "RMS horizontal", FigureUnit::Metres},
    {"rms_v", "RMS vertical", FigureUnit::Metres},
    {"max_h", "Max horizontal", FigureUnit::Metres},
    {"max_h_time", "Max horizontal at", FigureUnit::Time},
    {"availability", "Availability", FigureUnit::Share},
    {"ttff", "Time to first fix", FigureUnit::Seconds},
    {"matched", "Matched", FigureUnit::None},
    {"unmatched", "Unmatched", FigureUnit::None},
}};

Figure& At(FigureSet& figures, AccuracyFigure figure)
{
  return figures[static_cast<size_t>(figure)];
}

void SetAll(FigureSet& figures, std::initializer_list<AccuracyFigure> which, const Figure& value)
{
  for (AccuracyFigure figure : which)
    At(figures, figure) = value;
}

// The means and sample standard deviations of E and N over every point, of U over the points
// with a height. Two passes, so that points far from the origin keep their millimetres.
struct Spread {
  int Count = 0;
  int Heights = 0;
  EnuVector Mean;
  EnuVector Sigma;
};

Spread SpreadOf(std::span<const EnuSample> samples)
{
  Spread spread;
  EnuVector sum;
  for (const EnuSample& sample : samples) {
    sum.E += sample.E;
    sum.N += sample.N;
    if (sample.HasHeight) {
      sum.U += sample.U;
      ++spread.Heights;
    }
  }
  spread.Count = static_cast<int>(samples.size());
  if (spread.Count == 0)
    return spread;
  // The U mean uses only the samples with a height. With none, it stays 0.
  spread.Mean = {sum.E / spread.Count, sum.N / spread.Count,
                 spread.Heights > 0 ? sum.U / spread.Heights : 0};
  EnuVector squares;
  for (const EnuSample& sample : samples) {
    squares.E += (sample.E - spread.Mean.E) * (sample.E - spread.Mean.E);
    squares.N += (sample.N - spread.Mean.N) * (sample.N - spread.Mean.N);
    if (sample.HasHeight)
      squares.U += (sample.U - spread.Mean.U) * (sample.U - spread.Mean.U);
  }
  // Sample deviations divide by n - 1. For E values 1 and 3 the mean is 2, the squares sum to 2,
  // and sigma is √2 ≈ 1.414.
  if (spread.Count > 1)
    spread.Sigma = {std::sqrt(squares.E / (spread.Count - 1)), std::sqrt(squares.N / (spread.Count - 1)), 0};
  if (spread.Heights > 1)
    spread.Sigma.U = std::sqrt(squares.U / (spread.Heights - 1));
  return spread;
}

double HorizontalSquared(const EnuSample& sample)
{
  return sample.E * sample.E + sample.N * sample.N;
}

// Plain sqrt, not hypot: metres never come near overflow, and hypot costs several times more.
double Horizontal(const EnuSample& sample)
{
  return std::sqrt(HorizontalSquared(sample));
}

void SetSpread(std::span<const EnuSample> samples, FigureSet& figures)
{
  using enum AccuracyFigure;
  const Spread spread = SpreadOf(samples);
  const EnuVector& sigma = spread.Sigma;
  // Below two samples, none of the E/N spread figures can be computed, so all four are missing for
  // the same reason.
  if (spread.Count < 2) {
    SetAll(figures, {SigmaE, SigmaN, Cep50Formula, Drms2}, Figure::Missing(kFewerThanTwo));
  } else {
    At(figures, SigmaE) = Figure::Of(sigma.E);
    At(figures, SigmaN) = Figure::Of(sigma.N);
    At(figures, Cep50Formula) = Figure::Of(kCep50Factor * (sigma.E + sigma.N));
    At(figures, Drms2) = Figure::Of(2 * std::hypot(sigma.E, sigma.N));
  }
  if (spread.Heights >= 2)
    At(figures, SigmaU) = Figure::Of(sigma.U);
  else
    At(figures, SigmaU) = Figure::Missing(spread.Heights == 0 ? kNoHeights : "needs at least 2 records with a height");
}

void SetPercentiles(std::span<const EnuSample> samples, FigureSet& figures)
{
  using enum AccuracyFigure;
  if (samples.empty()) {
    SetAll(figures, {Cep50, Cep95, Cep99}, Figure::Missing(kNoRecords));
    return;
  }
  std::vector<double> distances;
  distances.reserve(samples.size());
  // Distances are taken from the origin at 0, 0, not from the samples' own mean.
  std::ranges::transform(samples, std::back_inserter(distances), Horizontal);
  At(figures, Cep50) = Figure::Of(NearestRankPercentile(distances, 50));
  At(figures, Cep95) = Figure::Of(NearestRankPercentile(distances, 95));
  At(figures, Cep99) = Figure::Of(NearestRankPercentile(distances, 99));
}

void SetErrors(std::span<const EnuSample> samples, FigureSet& figures)
{
  using enum AccuracyFigure;
  if (samples.empty()) {
    SetAll(figures, {RmsH, RmsV, MaxH, MaxHTime}, Figure::Missing(kNoRecords));
    return;
  }
  double horizontalSquares = 0;
  double verticalSquares = 0;
  int heights = 0;
  // The comparison is strict, so of equal distances the earliest sample is kept.
  const EnuSample* largest = &samples.front();
  for (const EnuSample& sample : samples) {
    horizontalSquares += HorizontalSquared(sample);
    if (sample.HasHeight) {
      verticalSquares += sample.U * sample.U;
      ++heights;
    }
    if (HorizontalSquared(sample) > HorizontalSquared(*largest))
      largest = &sample;
  }
  // RMS horizontal is over every sample, while RMS vertical is only over the samples with a
  // height.
  At(figures, RmsH) = Figure::Of(std::sqrt(horizontalSquares / std::ssize(samples)));
  At(figures, RmsV) = heights > 0 ? Figure::Of(std::sqrt(verticalSquares / heights))
                                  : Figure::Missing(kNoHeights);
  At(figures, MaxH) = Figure::Of(Horizontal(*largest));
  // The time is stored in seconds, and ValueText multiplies it back into milliseconds.
  At(figures, MaxHTime) = Figure::Of(static_cast<double>(largest->TimeMs) / 1000);
}

} // namespace

const AccuracyFigureInfo& FigureInfo(AccuracyFigure figure)
{
  return kFigureInfo[static_cast<size_t>(figure)];
}

void ComputePointFigures(std::span<const EnuSample> samples, bool givenReference,
                         FigureSet& figures)
{
  using enum AccuracyFigure;
  // The count is always set, even when it is 0.
  At(figures, Count) = Figure::Of(static_cast<double>(samples.size()));
  SetSpread(samples, figures);
  SetPercentiles(samples, figures);
  if (givenReference)
    SetErrors(samples, figures);
  else
    SetAll(figures, {RmsH, RmsV, MaxH, MaxHTime}, Figure::Missing(kNoReference));
}

double NearestRankPercentile(std::span<double> values, int percent)
{
  // In whole numbers: 0.95 * 100 in doubles may round up past the rank.
  const size_t rank = (static_cast<size_t>(percent) * values.size() + 99) / 100;
  const auto nth = values.begin() + static_cast<std::ptrdiff_t>(std::clamp<size_t>(rank, 1, values.size()) - 1);
  // This reorders the caller's values. SetPercentiles passes only non-empty data.
  std::nth_element(values.begin(), nth, values.end());
  return *nth;
}

std::optional<int64_t> EpochIntervalMs(std::span<const int64_t> timesMs)
{
  std::vector<int64_t> steps;
  steps.reserve(timesMs.size());
  // Only rising steps count, so repeated or backward times are skipped.
  for (size_t i = 1; i < timesMs.size(); ++i)
    if (timesMs[i] > timesMs[i - 1])
      steps.push_back(timesMs[i] - timesMs[i - 1]);
  if (steps.empty())
    return std::nullopt;
  // The upper middle step is taken. Steps {1000, 1000, 1000, 5000} give 1000, so a single gap does
  // not move the interval.
  const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::nth_element(steps.begin(), middle, steps.end());
  return *middle;
}
