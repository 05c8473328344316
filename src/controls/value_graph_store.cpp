/*
 * Keeps graph values in a vector sorted by time and answers range queries for the stroke builder.
 * Every change calls Invalidate, which lowers the count of up-to-date block summaries. The const
 * queries Extremes and PairWeights first call UpdateSummaries, which rebuilds only the stale tail
 * of blocks. They then read whole aligned blocks from their summaries and the ragged ends value by
 * value.
 */
#include "value_graph_store.h"

#include <algorithm>

namespace {

// Comparator for lower_bound, so a value whose time equals t does not count as before it.
bool TimeBefore(const HGraphValue& value, double t)
{
  return value.Time < t;
}

} // namespace

void HGraphValueStore::Add(const HGraphValue& value)
{
  // Values mostly arrive in time order: try the end first.
  if (m_values.empty() || m_values.back().Time < value.Time) {
    m_values.push_back(value);
    Invalidate(Count() - 1);
    return;
  }
  // lower_bound finds the first value at or after the new time, so an equal time is replaced
  // rather than duplicated and each time stays unique.
  const auto at = std::lower_bound(m_values.begin(), m_values.end(), value.Time, TimeBefore);
  const int index = static_cast<int>(at - m_values.begin());
  if (at != m_values.end() && at->Time == value.Time)
    *at = value;
  else
    m_values.insert(at, value);
  Invalidate(index);
}

const HGraphValue* HGraphValueStore::At(int index) const
{
  if (index < 0 || index >= Count())
    return nullptr;
  return &m_values[static_cast<std::size_t>(index)];
}

bool HGraphValueStore::SetAt(int index, const HGraphValue& value)
{
  if (index < 0 || index >= Count())
    return false;
  // Time is left as it is, so the sorted order holds and only summaries from the pair before index
  // need rebuilding.
  HGraphValue& stored = m_values[static_cast<std::size_t>(index)];
  stored.State = value.State;
  stored.Value = value.Value;
  stored.Tag = value.Tag;
  Invalidate(index);
  return true;
}

int HGraphValueStore::IndexAt(double t) const
{
  if (m_values.empty())
    return -1;
  const auto after =
      std::upper_bound(m_values.begin(), m_values.end(), t,
                       [](double time, const HGraphValue& value) { return time < value.Time; });
  // upper_bound gives the first value after t, and the one before it is the last at or before t.
  // Example: times 1, 3, 5 with t = 4 give 2 - 1 = 1, and t = 0 gives max(0, -1) = 0.
  return std::max(0, static_cast<int>(after - m_values.begin()) - 1);
}

void HGraphValueStore::Clear()
{
  m_values.clear();
  // Index 0 marks every summary stale, and UpdateSummaries then shrinks the block list to the new
  // count.
  Invalidate(0);
}

void HGraphValueStore::RemoveBefore(double t)
{
  m_values.erase(m_values.begin(),
                 std::lower_bound(m_values.begin(), m_values.end(), t, TimeBefore));
  // Erasing from the front shifts every index, so all summaries are stale.
  Invalidate(0);
}

void HGraphValueStore::Invalidate(int index)
{
  // The pair ending at index is counted in the block of index - 1, so that block is the first
  // stale one. Example: index 128 gives 127 / 64 = 1, so block 1, whose last pair 127 to 128
  // changed, is rebuilt; index 130 gives block 2.
  m_validBlocks = std::min(m_validBlocks, std::max(0, index - 1) / kBlockValues);
}

void HGraphValueStore::UpdateSummaries() const
{
  const int count = Count();
  // Rounds up: 130 values make 3 blocks, the last holding 2.
  m_blocks.resize(static_cast<std::size_t>((count + kBlockValues - 1) / kBlockValues));
  for (int b = m_validBlocks; b < static_cast<int>(m_blocks.size()); ++b) {
    BlockSummary summary;
    const int first = b * kBlockValues;
    const int last = std::min(count, first + kBlockValues) - 1;
    summary.lo = summary.hi = m_values[static_cast<std::size_t>(first)].Value;
    for (int j = first; j <= last; ++j) {
      const HGraphValue& v = m_values[static_cast<std::size_t>(j)];
      summary.lo = std::min(summary.lo, v.Value);
      summary.hi = std::max(summary.hi, v.Value);
      // A state outside 0..7 marks the block irregular, so PairWeights reads it value by value. A
      // block's last pair reaches into the next block's first value, and the store's very last
      // value has no pair.
      if (v.State < 0 || v.State >= kSummaryStates)
        summary.regular = false;
      else if (j + 1 < count)
        summary.weights[static_cast<std::size_t>(v.State)] +=
            m_values[static_cast<std::size_t>(j) + 1].Time - v.Time;
    }
    m_blocks[static_cast<std::size_t>(b)] = summary;
  }
  m_validBlocks = static_cast<int>(m_blocks.size());
}

int HGraphValueStore::RunEnd(int from, double first, double span) const
{
  // partition_point needs the test to hold for a prefix; with sorted times, lying within span of
  // first does.
  const auto end = std::partition_point(
      m_values.begin() + from, m_values.end(),
      [first, span](const HGraphValue& v) { return !(v.Time - first > span); });
  return std::min(static_cast<int>(end - m_values.begin()), Count() - 1);
}

void HGraphValueStore::Extremes(int first, int last, double& lo, double& hi) const
{
  UpdateSummaries();
  for (int j = first; j <= last;) {
    // A summary is used only when j is a block's first value and the whole block lies within last;
    // otherwise single values are read until the next boundary.
    if (WholeBlock(j, last)) {
      const BlockSummary& block = m_blocks[static_cast<std::size_t>(j / kBlockValues)];
      lo = std::min(lo, block.lo);
      hi = std::max(hi, block.hi);
      j += kBlockValues;
      continue;
    }
    const double v = m_values[static_cast<std::size_t>(j)].Value;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    ++j;
  }
}

void HGraphValueStore::PairWeights(int first, int last, std::span<double> weights) const
{
  UpdateSummaries();
  const std::size_t states = weights.size();
  for (int j = first; j <= last;) {
    const BlockSummary* block =
        WholeBlock(j, last) ? &m_blocks[static_cast<std::size_t>(j / kBlockValues)] : nullptr;
    // Irregular blocks are walked value by value, so that states past the summary's 8 entries
    // still reach a longer weights span.
    if (block != nullptr && block->regular) {
      for (std::size_t s = 0; s < std::min<std::size_t>(states, kSummaryStates); ++s)
        weights[s] += block->weights[s];
      j += kBlockValues;
      continue;
    }
    const HGraphValue& v = m_values[static_cast<std::size_t>(j)];
    // A negative state becomes a huge size_t and fails this test, so it adds nothing.
    if (static_cast<std::size_t>(v.State) < states)
      weights[static_cast<std::size_t>(v.State)] +=
          m_values[static_cast<std::size_t>(j) + 1].Time - v.Time;
    ++j;
  }
}
