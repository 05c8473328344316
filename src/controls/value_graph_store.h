#pragma once
// The values of a value graph: kept sorted by time, one value per time, found by binary search.
// Blocks of values keep their extremes and the time each state covers, so that merging a long
// run of values into one stroke reads a few block summaries instead of every value.

#include <array>
#include <span>
#include <vector>

struct HGraphValue {
  int State = 0;    // index into the graph's colour list
  int Tag = 0;      // the owner's number, stored and returned, never drawn
  double Time = 0;  // position along the time axis
  double Value = 0; // position along the value axis
  bool operator==(const HGraphValue&) const = default;
};
using PHGraphValue = const HGraphValue*;

class HGraphValueStore {
public:
  // Inserts the value in time order; one at a time already held replaces that value.
  void Add(const HGraphValue& value);
  int Count() const { return static_cast<int>(m_values.size()); }
  // The value at index, or null outside 0..Count-1.
  const HGraphValue* At(int index) const;
  // Replaces state, value and tag at index, keeping the time; false outside 0..Count-1.
  bool SetAt(int index, const HGraphValue& value);
  // -1 when empty; 0 when t lies before the first value; else the last value at or before t.
  int IndexAt(double t) const;
  void Clear();
  // Drops the values before t from the front.
  void RemoveBefore(double t);

  // The first index from `from` on whose time lies more than span after `first`; the last
  // index when there is none. from must be a stored index.
  int RunEnd(int from, double first, double span) const;
  // Widens lo and hi to take in the values first..last.
  void Extremes(int first, int last, double& lo, double& hi) const;
  // For each j in first..last, adds the time from value j to value j + 1 to the weight of value
  // j's state; states outside weights add nothing. Value last + 1 must exist.
  void PairWeights(int first, int last, std::span<double> weights) const;

private:
  static constexpr int kBlockValues = 64;
  static constexpr int kSummaryStates = 8;
  struct BlockSummary {
    double lo = 0;
    double hi = 0;
    std::array<double, kSummaryStates> weights{}; // of the block's pairs, by state
    bool regular = true;                          // every state of the block lies in the array
  };

  // Value index changed, came or went: its block and the pair before it are stale.
  void Invalidate(int index);
  void UpdateSummaries() const;
  bool WholeBlock(int j, int last) const
  {
    return j % kBlockValues == 0 && j + kBlockValues - 1 <= last;
  }

  std::vector<HGraphValue> m_values;
  mutable std::vector<BlockSummary> m_blocks;
  mutable int m_validBlocks = 0; // blocks before this one are up to date
};
