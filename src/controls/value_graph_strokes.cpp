/*
 * Works out the strokes a value graph draws. Values are read through HGraphValueSource, either
 * from the graph's store or one at a time from an owner's callbacks. GraphStrokes walks from the
 * value at the axis start. For each step, StrokeFrom decides whether the next value opens a merged
 * run and asks the source for the run's end, extremes and time per state. It then moves the walk's
 * index to the stroke's last value.
 */
#include "value_graph_strokes.h"

#include <algorithm>

bool HStoredGraphValues::Read(int index, HGraphValue& value) const
{
  const HGraphValue* stored = m_store.At(index);
  if (stored != nullptr)
    value = *stored;
  return stored != nullptr;
}

bool HReadGraphValues::Read(int index, HGraphValue& value) const
{
  // The count is asked on every read, so each read is checked against the owner's current count.
  return index >= 0 && index < m_count() && m_read(index, value);
}

int HReadGraphValues::IndexAt(double t) const
{
  const int count = Count();
  if (count <= 0)
    return -1;
  int low = 0;
  int high = count;
  HGraphValue value;
  // A failed read is treated like a time after t, which moves the search left.
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (Read(middle, value) && value.Time <= t)
      low = middle + 1;
    else
      high = middle;
  }
  return std::max(0, low - 1);
}

int HReadGraphValues::RunEnd(int from, double first, double span) const
{
  HGraphValue value;
  Read(from, value);
  int end = from;
  // end advances while the value just read lies within span of first. It stops on the first value
  // beyond span, which is included in the run, or on the last readable value.
  while (!(value.Time - first > span) && Read(end + 1, value))
    ++end;
  return end;
}

void HReadGraphValues::Extremes(int first, int last, double& lo, double& hi) const
{
  HGraphValue value;
  for (int j = first; j <= last && Read(j, value); ++j) {
    lo = std::min(lo, value.Value);
    hi = std::max(hi, value.Value);
  }
}

void HReadGraphValues::PairWeights(int first, int last, std::span<double> weights) const
{
  HGraphValue value;
  HGraphValue next;
  if (!Read(first, value))
    return;
  // Stops at the first pair whose later value cannot be read.
  for (int j = first; j <= last && Read(j + 1, next); ++j) {
    if (static_cast<std::size_t>(value.State) < weights.size())
      weights[static_cast<std::size_t>(value.State)] += next.Time - value.Time;
    value = next;
  }
}

namespace {

// The entry that covers the most time, the lowest index winning ties; 0 without entries.
int HeaviestEntry(std::span<const double> weights)
{
  return static_cast<int>(std::max_element(weights.begin(), weights.end()) - weights.begin());
}

// The stroke from cur, value i - 1: to value i, or across the run from value i on when value i
// lies within the merge span. i and next end at the stroke's last value.
HGraphStroke StrokeFrom(const HGraphValueSource& values, const HStrokeAxis& axis,
                        const HGraphValue& cur, int& i, HGraphValue& next,
                        std::vector<double>& weights)
{
  HGraphStroke s;
  s.value = cur;
  s.from = cur.Value;
  s.to = next.Value;
  s.compressed = axis.mergeRuns && next.Time - cur.Time < axis.mergeSpan;
  int end = i;
  if (s.compressed) {
    // Example: span 3, cur at time 10 and values at 11, 12 and 20. 11 lies within span, so RunEnd
    // passes 11 and 12 and stops on 20. The stroke runs from cur to the value at 20, across the
    // extremes of all four values.
    end = values.RunEnd(i, cur.Time, axis.mergeSpan);
    values.Read(end, next);
    double lo = cur.Value;
    double hi = cur.Value;
    values.Extremes(i, end, lo, hi);
    // From the maximum down when the run starts at its maximum, else from the minimum up.
    const bool fromTop = cur.Value >= hi;
    s.from = fromTop ? hi : lo;
    s.to = fromTop ? lo : hi;
  }
  std::fill(weights.begin(), weights.end(), 0.0);
  // Pairs i - 1 through end - 1 are the stroke's own: from cur through each value up to the
  // stroke's last.
  values.PairWeights(i - 1, end - 1, weights);
  s.color = HeaviestEntry(weights);
  // With no colour entries HeaviestEntry gives 0, and the stroke's weight is 0 rather than an
  // out-of-range read.
  s.weight = weights.empty() ? 0 : weights[static_cast<std::size_t>(s.color)];
  i = end;
  return s;
}

} // namespace

HGraphStrokes GraphStrokes(const HGraphValueSource& values, const HStrokeAxis& axis, int colorCount)
{
  HGraphStrokes result;
  // Fewer than three values give no strokes at all.
  int i = values.Count() < 3 ? -1 : values.IndexAt(axis.start);
  HGraphValue cur;
  if (i < 0 || !values.Read(i, cur))
    return result;
  std::vector<double> weights(static_cast<std::size_t>(std::max(0, colorCount)));
  int xCur = axis.column(cur.Time);
  // x starts at left, so the first stroke is built even when cur lies before the area.
  int x = axis.left;
  HGraphValue next;
  // The loop's ++i steps past the stroke's last value, which StrokeFrom left in i and which
  // becomes cur.
  for (++i; x < axis.right && values.Read(i, next); ++i) {
    HGraphStroke s = StrokeFrom(values, axis, cur, i, next, weights);
    x = axis.column(next.Time);
    s.x0 = xCur;
    s.x1 = x;
    result.strokes.push_back(s);
    cur = next;
    xCur = x;
  }
  // Reached only when the walk ran out of values before the right edge, so the last value is kept
  // as a point.
  if (x < axis.right)
    result.last = HGraphPoint{cur, xCur};
  return result;
}
