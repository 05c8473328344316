#include "accuracy_stats.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kCep50Factor = 0.5887;
constexpr const char* kFewerThanTwo = "needs at least 2 records";
constexpr const char* kNoRecords = "no records used";
constexpr const char* kNoHeights = "no records with a height (RMC gives none)";
constexpr const char* kNoReference = "needs a reference point or log";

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

struct Moments {
  int Count = 0;
  double Mean = 0;
  double Sigma = 0; // sample standard deviation; 0 below 2 values
};

// Two passes, so that points far from the origin keep their millimetres.
template <class Value> Moments MomentsOf(std::span<const EnuSample> samples, Value value,
                                         bool heightsOnly)
{
  Moments moments;
  double sum = 0;
  for (const EnuSample& sample : samples)
    if (!heightsOnly || sample.HasHeight) {
      sum += value(sample);
      ++moments.Count;
    }
  if (moments.Count == 0)
    return moments;
  moments.Mean = sum / moments.Count;
  double squares = 0;
  for (const EnuSample& sample : samples)
    if (!heightsOnly || sample.HasHeight)
      squares += (value(sample) - moments.Mean) * (value(sample) - moments.Mean);
  if (moments.Count > 1)
    moments.Sigma = std::sqrt(squares / (moments.Count - 1));
  return moments;
}

double Horizontal(const EnuSample& sample)
{
  return std::hypot(sample.E, sample.N);
}

void SetSpread(std::span<const EnuSample> samples, FigureSet& figures)
{
  using enum AccuracyFigure;
  const Moments east = MomentsOf(samples, [](const EnuSample& s) { return s.E; }, false);
  const Moments north = MomentsOf(samples, [](const EnuSample& s) { return s.N; }, false);
  const Moments up = MomentsOf(samples, [](const EnuSample& s) { return s.U; }, true);
  if (east.Count < 2) {
    SetAll(figures, {SigmaE, SigmaN, Cep50Formula, Drms2}, Figure::Missing(kFewerThanTwo));
  } else {
    At(figures, SigmaE) = Figure::Of(east.Sigma);
    At(figures, SigmaN) = Figure::Of(north.Sigma);
    At(figures, Cep50Formula) = Figure::Of(kCep50Factor * (east.Sigma + north.Sigma));
    At(figures, Drms2) = Figure::Of(2 * std::hypot(east.Sigma, north.Sigma));
  }
  if (up.Count >= 2)
    At(figures, SigmaU) = Figure::Of(up.Sigma);
  else
    At(figures, SigmaU) = Figure::Missing(up.Count == 0 ? kNoHeights : "needs at least 2 records with a height");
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
  const EnuSample* largest = &samples.front();
  for (const EnuSample& sample : samples) {
    horizontalSquares += sample.E * sample.E + sample.N * sample.N;
    if (sample.HasHeight) {
      verticalSquares += sample.U * sample.U;
      ++heights;
    }
    if (Horizontal(sample) > Horizontal(*largest))
      largest = &sample;
  }
  At(figures, RmsH) = Figure::Of(std::sqrt(horizontalSquares / std::ssize(samples)));
  At(figures, RmsV) = heights > 0 ? Figure::Of(std::sqrt(verticalSquares / heights))
                                  : Figure::Missing(kNoHeights);
  At(figures, MaxH) = Figure::Of(Horizontal(*largest));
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
  std::nth_element(values.begin(), nth, values.end());
  return *nth;
}

std::optional<int64_t> EpochIntervalMs(std::span<const int64_t> timesMs)
{
  std::vector<int64_t> steps;
  steps.reserve(timesMs.size());
  for (size_t i = 1; i < timesMs.size(); ++i)
    if (timesMs[i] > timesMs[i - 1])
      steps.push_back(timesMs[i] - timesMs[i - 1]);
  if (steps.empty())
    return std::nullopt;
  const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::nth_element(steps.begin(), middle, steps.end());
  return *middle;
}
