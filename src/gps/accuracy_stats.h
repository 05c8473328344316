#pragma once
// The accuracy figures of a set of east/north/up points, as plain numbers. Definitions (the
// README repeats them):
// - sigma E, N, U: the sample standard deviations (n - 1) of the coordinates about their mean;
//   U over the points with a height.
// - CEP50, CEP95, CEP99: the empirical percentiles of the horizontal distance sqrt(E^2 + N^2)
//   from the origin (the mean position, or the reference), by nearest rank: the smallest
//   distance that at least that share of the points do not exceed. Found by selection, not by
//   sorting, so 10^6 points take milliseconds.
// - CEP50 by formula: 0.5887 (sigma E + sigma N), the usual approximation for a near-circular
//   normal spread.
// - 2DRMS: 2 sqrt(sigma E^2 + sigma N^2).
// - RMS horizontal, RMS vertical: sqrt of the mean of E^2 + N^2 (of U^2), and the largest
//   horizontal distance with its time: only against a reference given, as the mean position
//   would make them spread figures again.

#include "enu.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr uint8_t kNoQuality = 0xFF; // a record without GGA has no fix quality

// One point of a scatter: a record's position (or its difference from the reference) in the
// plane at the origin, with what the plot colours it by.
struct EnuSample {
  double E = 0;
  double N = 0;
  double U = 0;         // meaningful only with HasHeight
  int64_t TimeMs = 0;   // the record's time value
  int Record = 0;       // the record's index in the track
  uint8_t Quality = 0;  // GGA fix quality; kNoQuality for a record without GGA
  bool HasHeight = false;
};

// A figure, or why it cannot be had.
struct Figure {
  std::optional<double> Value;
  std::string Reason; // "" when there is a value

  static Figure Of(double value) { return {value, ""}; }
  static Figure Missing(std::string reason) { return {std::nullopt, std::move(reason)}; }
};

// Every figure of an accuracy report, in the order the table and the outputs list them.
enum class AccuracyFigure : uint8_t {
  Count,
  MeanLat,
  MeanLon,
  MeanHeight,
  SigmaE,
  SigmaN,
  SigmaU,
  Cep50,
  Cep95,
  Cep99,
  Cep50Formula,
  Drms2,
  RmsH,
  RmsV,
  MaxH,
  MaxHTime, // seconds since 1970 (UTC)
  Availability, // a share, 0 to 1
  Ttff,         // seconds
  Matched,
  Unmatched,
};
constexpr int kAccuracyFigureCount = 20;

enum class FigureUnit : uint8_t { None, Degrees, Metres, Seconds, Time, Share };

struct AccuracyFigureInfo {
  const char* Key;   // the JSON key of trackel-cli stats
  const char* Label; // the table's text
  FigureUnit Unit;
};
const AccuracyFigureInfo& FigureInfo(AccuracyFigure figure);

using FigureSet = std::array<Figure, kAccuracyFigureCount>;

// The spread and error figures of the points (sigma, CEPs, 2DRMS; RMS and largest error when
// the origin is a given reference); the figures that cannot be had say why.
void ComputePointFigures(std::span<const EnuSample> samples, bool givenReference,
                         FigureSet& figures);

// The value at the percentile (1 to 100) by nearest rank: the ceil(percent * n / 100)-th
// smallest. Reorders the values, which must not be empty.
double NearestRankPercentile(std::span<double> values, int percent);

// The log's own epoch interval: the median of the positive steps between consecutive times;
// none with no such step.
std::optional<int64_t> EpochIntervalMs(std::span<const int64_t> timesMs);
