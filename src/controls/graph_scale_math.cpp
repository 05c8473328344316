/*
 * Holds the pure arithmetic behind the graph scale: it maps values to pixel positions along a
 * rectangle and back, chooses tick steps (MinValue doubled, or round decimal or clock steps),
 * lists the ticks of a range with their big ticks marked, and places label boxes so they do not
 * overlap. Pixel results are computed in long double and truncated to int through TruncOr, which
 * falls back to an edge of the rectangle. HLabelPlacer remembers where the last placed label
 * ended, so boxes must be offered to Fits and Placed in order from the low end of the axis.
 */
#include "graph_scale_math.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The truncated integer of x, or fallback when x is no number or does not fit in an int.
int TruncOr(long double x, int fallback)
{
  if (!std::isfinite(x))
    return fallback;
  // Truncating before the range check accepts values such as 2147483647.5.
  const long double t = std::trunc(x);
  if (t < INT_MIN || t > INT_MAX)
    return fallback;
  return int(t);
}

// Small allowance for the rounding of step ratios such as 60 seconds in day numbers.
constexpr double kRatioTolerance = 1e-9;

// A round step and the big step it goes with.
struct RoundStep {
  double step;
  double big;
};

// The smallest 1, 2 or 5 x 10^n at or above v (> 0).
RoundStep DecimalStepAtLeast(double v)
{
  // For example, v = 0.03 gives decade 0.01; 0.01 and 0.02 are too small, so the result is {0.05,
  // 0.1}.
  const double decade = std::pow(10.0, std::floor(std::log10(v)));
  for (const RoundStep mantissa : {RoundStep{1, 5}, RoundStep{2, 10}, RoundStep{5, 10}}) {
    if (mantissa.step * decade >= v * (1 - kRatioTolerance))
      return {mantissa.step * decade, mantissa.big * decade};
  }
  // This is reached only when v lies just under the next decade, e.g. 0.07 gives {0.1, 0.5}.
  return {10 * decade, 50 * decade};
}

constexpr double kSecond = 1.0 / 86400;
constexpr double kMinute = 60 * kSecond;
constexpr double kHour = 3600 * kSecond;

// Steps that fall on the clock's round times, from a second to half a day.
// clang-format off
constexpr RoundStep kClockSteps[] = {
    {kSecond, 5 * kSecond},       {2 * kSecond, 10 * kSecond}, {5 * kSecond, 30 * kSecond},
    {10 * kSecond, kMinute},      {15 * kSecond, kMinute},     {30 * kSecond, 5 * kMinute},
    {kMinute, 5 * kMinute},       {2 * kMinute, 10 * kMinute}, {5 * kMinute, 30 * kMinute},
    {10 * kMinute, kHour},        {15 * kMinute, kHour},       {30 * kMinute, 3 * kHour},
    {kHour, 6 * kHour},           {2 * kHour, 12 * kHour},     {3 * kHour, 12 * kHour},
    {6 * kHour, 1},               {12 * kHour, 1},
};
// clang-format on

// The smallest step of a time axis at or above v days.
RoundStep TimeStepAtLeast(double v)
{
  // Below one second the decimal ladder is counted in seconds, e.g. 0.3 s becomes a 0.5 s step
  // with a 1 s big step.
  if (v < kSecond * (1 - kRatioTolerance)) {
    const RoundStep seconds = DecimalStepAtLeast(v / kSecond);
    return {seconds.step * kSecond, seconds.big * kSecond};
  }
  for (const RoundStep& clock : kClockSteps) {
    if (clock.step >= v * (1 - kRatioTolerance))
      return clock;
  }
  // Above half a day the steps are decimal in days, e.g. 0.7 gives a step of 1 day and a big step
  // of 5.
  return DecimalStepAtLeast(v);
}

// The round step after step.
RoundStep NextRoundStep(double step, bool timeAxis)
{
  // The step is grown by a millionth because both lookups accept a step up to the tolerance below
  // v, so without it they would return the current step again.
  const double above = step * (1 + 1e-6);
  return timeAxis ? TimeStepAtLeast(above) : DecimalStepAtLeast(above);
}

} // namespace

int ValueToX(const MyRect& r, double v, double hi, double lo)
{
  // Equal bounds put every value on the left edge rather than dividing by zero.
  if (hi == lo)
    return r.Left;
  return TruncOr(r.Left + ((long double)v - lo) * (r.Right - r.Left) / ((long double)hi - lo),
                 r.Left);
}

int ValueToY(const MyRect& r, double v, double hi, double lo)
{
  // The vertical axis grows upward: with Top 0, Bottom 100, lo 0 and hi 10, the value 2.5 maps to
  // y = 75.
  if (hi == lo)
    return r.Bottom;
  return TruncOr(r.Bottom - ((long double)v - lo) * (r.Bottom - r.Top) / ((long double)hi - lo),
                 r.Bottom);
}

double XToValue(const MyRect& r, int x, double hi, double lo)
{
  if (r.Right - r.Left <= 0)
    return lo;
  return double(lo + (long double)(x - r.Left) * ((long double)hi - lo) / (r.Right - r.Left));
}

double YToValue(const MyRect& r, int y, double hi, double lo)
{
  if (r.Bottom - r.Top < 1)
    return lo;
  return double(lo + (long double)(r.Bottom - y) * ((long double)hi - lo) / (r.Bottom - r.Top));
}

int PixelsPerStep(int extent, double step, double range)
{
  // For example, an extent of 200 px, a step of 0.5 and a range of 10 give 10 px per step.
  if (range == 0)
    return 0;
  return TruncOr((long double)extent * step / range, 0);
}

double PixelSpan(int n, int width, double range)
{
  return width <= 0 ? 0.0 : n * range / width;
}

double RoundAwayToStep(double v, double step)
{
  if (step == 0 || !std::isfinite(v) || !std::isfinite(step))
    return v;
  // Rounds away from zero, snapping to a multiple that lies within 0.1% of a step: 2.3 with step 1
  // gives 3, -2.3 gives -3, and 2.0005 gives 2.
  const double t = std::fabs(0.001 * step);
  double r;
  if ((v < 0 && 0 < step) || (step < 0 && 0 < v))
    r = -(std::trunc(t - v / step) * step);
  else
    r = std::trunc(v / step + t) * step;
  if (r >= 0 && v - r > t)
    r += step;
  if (r < 0 && r - v > t)
    r -= step;
  return r + 0.0; // no negative zero
}

TickStep ChooseTickStep(int extent, double minValue, double bigValue, double range,
                        int tickMinWidth)
{
  // An empty step is returned, so the caller draws no ticks.
  if (extent <= 0 || !(range > 0) || !(minValue > 0))
    return {};
  const int minWidth = std::max(tickMinWidth, 1);
  if (PixelsPerStep(extent, minValue, range) >= minWidth)
    return {minValue, bigValue, false};
  // With extent 100, range 10, MinValue 0.1 and TickMinWidth 5, the widths are 1, 2, 4 and then 8
  // px, so the step becomes 0.8. Huge steps overflow PixelsPerStep to 0, so only the isfinite
  // check ends the loop.
  double step = minValue;
  do
    step *= 2;
  while (PixelsPerStep(extent, step, range) < minWidth && std::isfinite(step));
  if (!std::isfinite(step))
    return {};
  // The big step grows by the same factor, and the flag records that the step is no longer
  // MinValue.
  return {step, bigValue * step / minValue, true};
}

TickStep ChooseRoundTickStep(int extent, double minValue, double range, int tickMinWidth,
                             bool timeAxis)
{
  if (extent <= 0 || !(range > 0) || !(minValue > 0) || !std::isfinite(minValue))
    return {};
  const int minWidth = std::max(tickMinWidth, 1);
  RoundStep round = timeAxis ? TimeStepAtLeast(minValue) : DecimalStepAtLeast(minValue);
  while (PixelsPerStep(extent, round.step, range) < minWidth) {
    round = NextRoundStep(round.step, timeAxis);
    if (!std::isfinite(round.step))
      return {};
  }
  return {round.step, round.big, round.step > minValue * (1 + kRatioTolerance)};
}

double RoundLabelStep(int extent, double base, double range, int labelSize, bool timeAxis)
{
  if (extent <= 0 || !(range > 0) || !(base > 0) || !std::isfinite(base))
    return 0;
  // With base 2 on a decimal axis, the steps 2, 5 and 10 are tried and 5 is skipped as no multiple
  // of 2. The function returns 0 when no step is wide enough.
  for (double step = base; std::isfinite(step); step = NextRoundStep(step, timeAxis).step) {
    if (IsMultipleOf(step, base) && PixelsPerStep(extent, step, range) >= labelSize)
      return step;
  }
  return 0;
}

bool IsMultipleOf(double v, double step)
{
  const double ratio = v / step;
  return std::fabs(ratio - std::round(ratio)) < 1e-6;
}

std::vector<ScaleTick> ScaleTicks(const MyRect& r, bool vertical, double lo, double hi, double step,
                                  double big)
{
  std::vector<ScaleTick> ticks;
  if (!(step > 0) || !(big > 0))
    return ticks;
  const double first = RoundAwayToStep(lo, step);
  // For example, step 0.2 and big 1 give 5 ticks per big step, and first 0.6 gives firstBig 1 with
  // counter 2, so 0.6 and 0.8 are small and 1.0 is big.
  const long long perBig = std::max(1LL, (long long)std::floor(big / step + kRatioTolerance));
  const double firstBig = std::ceil(first / big - kRatioTolerance) * big;
  long long counter = std::llround((firstBig - first) / step);
  for (long long i = 0;; ++i) {
    const double v = first + i * step;
    if (!(v < hi))
      break;
    const bool isBig = counter == 0;
    // The counter advances before the position checks, so skipped ticks still keep the big ticks
    // in place.
    if (isBig)
      counter = perBig;
    --counter;
    const int p = vertical ? ValueToY(r, v, hi, lo) : ValueToX(r, v, hi, lo);
    // When lo is negative, RoundAwayToStep can put the first tick before the rectangle; such ticks
    // are skipped.
    if (vertical ? p > r.Bottom : p < r.Left)
      continue;
    if (vertical ? p < r.Top : p > r.Right)
      break;
    ticks.push_back({v, p, isBig});
  }
  return ticks;
}

StripEdges ScaleStripEdges(const MyRect& r, bool vertical, int labelPart, int tickPart)
{
  if (vertical) {
    // Vertical scales keep labels at the left with ticks to their right, while horizontal ones
    // keep labels at the bottom with ticks above; the flags tell whether each edge lies inside r.
    const int labelEdge = r.Left + labelPart;
    const int tickEdge = labelEdge + tickPart;
    return {labelEdge, tickEdge, r.Right > labelEdge, r.Right > tickEdge};
  }
  const int labelEdge = r.Bottom - labelPart;
  const int tickEdge = labelEdge - tickPart;
  return {labelEdge, tickEdge, r.Top < labelEdge, r.Top < tickEdge};
}

MyRect LabelBox(const MyRect& r, bool vertical, int p, QSize text, int labelEdge, int space,
                int margin)
{
  if (vertical)
    return {r.Left + space, p - text.height() / 2, labelEdge, p + text.height() / 2};
  return {p - text.width() / 2, labelEdge, p + text.width() / 2,
          labelEdge + text.height() + margin};
}

HLabelPlacer::HLabelPlacer(const MyRect& r, bool vertical, int space, bool firstFull, bool lastFull)
    : m_r(r), m_vertical(vertical), m_space(space), m_firstFull(firstFull), m_lastFull(lastFull),
      m_last(vertical ? r.Bottom : r.Left)
{
}

bool HLabelPlacer::Fits(const MyRect& box) const
{
  if (m_vertical) {
    // The first label may overhang the start unless firstFull is set. Later labels must clear the
    // last one, and lastFull also keeps them inside the far edge.
    const bool clearOfLast = (!m_firstFull && m_last == m_r.Bottom) || box.Bottom <= m_last;
    return clearOfLast && (!m_lastFull || box.Top >= m_r.Top);
  }
  const bool clearOfLast = (!m_firstFull && m_last == m_r.Left) || box.Left > m_last;
  return clearOfLast && (!m_lastFull || box.Right <= m_r.Right);
}

void HLabelPlacer::Placed(const MyRect& box)
{
  // SpaceSize pixels are reserved beyond each placed label.
  m_last = m_vertical ? box.Top - m_space : box.Right + m_space;
}
