#pragma once
// What the value graph draws, worked out apart from any painting. From the first value at or
// before the window's start, each value gets one stroke to the next value drawn; values closer
// in time than the merge span (3 pixels) merge into one stroke from the first value of the run
// to its last, across the run's extremes, in the colour that covers most of the run's time. The
// strokes end at the first one that reaches the graph area's right edge; when they end before
// it, the last value is drawn alone.

#include "value_graph_store.h"

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The values a graph draws, in time order. Merging asks for whole runs at once, so that the
// store can answer from its block summaries.
class HGraphValueSource {
public:
  virtual ~HGraphValueSource() = default;
  virtual int Count() const = 0;
  // False outside 0..Count-1.
  virtual bool Read(int index, HGraphValue& value) const = 0;
  // -1 without values; 0 when t lies before the first value; else the last value at or before t.
  virtual int IndexAt(double t) const = 0;
  // RunEnd, Extremes and PairWeights as HGraphValueStore gives them.
  virtual int RunEnd(int from, double first, double span) const = 0;
  virtual void Extremes(int first, int last, double& lo, double& hi) const = 0;
  virtual void PairWeights(int first, int last, std::span<double> weights) const = 0;
};

// The graph's own store.
class HStoredGraphValues : public HGraphValueSource {
public:
  explicit HStoredGraphValues(const HGraphValueStore& store) : m_store(store) {}
  int Count() const override { return m_store.Count(); }
  bool Read(int index, HGraphValue& value) const override;
  int IndexAt(double t) const override { return m_store.IndexAt(t); }
  int RunEnd(int from, double first, double span) const override
  {
    return m_store.RunEnd(from, first, span);
  }
  void Extremes(int first, int last, double& lo, double& hi) const override
  {
    m_store.Extremes(first, last, lo, hi);
  }
  void PairWeights(int first, int last, std::span<double> weights) const override
  {
    m_store.PairWeights(first, last, weights);
  }

private:
  const HGraphValueStore& m_store;
};

// Values an owner hands out one at a time; runs are read value by value.
class HReadGraphValues : public HGraphValueSource {
public:
  using CountFunction = std::function<int()>;
  using ReadFunction = std::function<bool(int index, HGraphValue& value)>;

  HReadGraphValues(CountFunction count, ReadFunction read)
      : m_count(std::move(count)), m_read(std::move(read))
  {
  }
  int Count() const override { return m_count(); }
  bool Read(int index, HGraphValue& value) const override;
  int IndexAt(double t) const override;
  int RunEnd(int from, double first, double span) const override;
  void Extremes(int first, int last, double& lo, double& hi) const override;
  void PairWeights(int first, int last, std::span<double> weights) const override;

private:
  CountFunction m_count;
  ReadFunction m_read;
};

// The time axis as a drawing sees it.
struct HStrokeAxis {
  double start = 0;      // the first time shown
  double mergeSpan = 0;  // the time 3 pixels span
  bool mergeRuns = true; // off, every value gets its own stroke
  int left = 0;          // the graph area's columns, right exclusive
  int right = 0;
  std::function<int(double time)> column; // the pixel column of a time
};

// One stroke: a line from a value to the next one drawn, or across a merged run's extremes.
struct HGraphStroke {
  HGraphValue value; // where the stroke starts: its band, its point and its line's first value
  int x0 = 0;        // the columns of value and of the next value drawn
  int x1 = 0;
  double from = 0; // the line's values at x0 and x1
  double to = 0;
  int color = 0;     // the colour entry that covers most of the stroke's time
  double weight = 0; // the time it covers
  bool compressed = false;
  bool operator==(const HGraphStroke&) const = default;
};

// A value drawn alone, without a line.
struct HGraphPoint {
  HGraphValue value;
  int x = 0;
  bool operator==(const HGraphPoint&) const = default;
};

struct HGraphStrokes {
  std::vector<HGraphStroke> strokes;
  std::optional<HGraphPoint> last; // the value after the last stroke, when inside the area
};

// The strokes of the values over the axis, for a colour list of colorCount entries; nothing
// for fewer than three values. A state without an entry adds its time to no colour; a stroke
// whose states have none takes entry 0.
HGraphStrokes GraphStrokes(const HGraphValueSource& values, const HStrokeAxis& axis,
                           int colorCount);
