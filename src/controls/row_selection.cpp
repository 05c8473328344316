/*
 * Keeps the selected rows as a map from each run's first row to its last. Runs stay disjoint and,
 * because Add merges neighbours, never touch, so a single upper_bound finds the run of any row.
 * SelectOnly and KeepBelow rewrite or trim the map, while Toggle goes through Add and Remove to
 * merge or split runs.
 */
#include "row_selection.h"

#include <algorithm>
#include <iterator>

bool HRowSelection::Contains(int row) const
{
  // The only run that can hold the row is the last one starting at or before it.
  auto at = m_runs.upper_bound(row);
  if (at == m_runs.begin())
    return false;
  --at;
  return row <= at->second;
}

void HRowSelection::SelectOnly(int a, int b)
{
  m_runs.clear();
  if (a >= 0 && b >= 0)
    m_runs[std::min(a, b)] = std::max(a, b);
}

void HRowSelection::Toggle(int row)
{
  if (row < 0)
    return;
  if (Contains(row))
    Remove(row);
  else
    Add(row);
}

void HRowSelection::KeepBelow(int count)
{
  // Runs starting at count or later are erased, and a run straddling count is cut to end at count
  // - 1. A negative count empties the map, since every stored row is at least 0.
  m_runs.erase(m_runs.lower_bound(std::max(count, 0)), m_runs.end());
  if (!m_runs.empty() && std::prev(m_runs.end())->second >= count)
    std::prev(m_runs.end())->second = count - 1;
}

std::vector<HRowSelection::Run> HRowSelection::Runs() const
{
  std::vector<Run> runs;
  for (const auto& [first, last] : m_runs)
    runs.push_back({first, last});
  return runs;
}

// Joins the row to the runs that end just before it and start just after it.
void HRowSelection::Add(int row)
{
  int first = row;
  int last = row;
  // Example: with runs 2-4 and 6-8, adding 5 erases 6-8 and takes its end, then extends 2-4 to
  // 2-8.
  auto next = m_runs.find(row + 1);
  if (next != m_runs.end()) {
    last = next->second;
    m_runs.erase(next);
  }
  auto before = m_runs.lower_bound(row);
  if (before != m_runs.begin() && std::prev(before)->second == row - 1) {
    std::prev(before)->second = last;
    return;
  }
  m_runs[first] = last;
}

// Splits the run that holds the row around it.
void HRowSelection::Remove(int row)
{
  // Only Toggle calls this, and only after Contains, so the run exists and prev is valid.
  auto at = std::prev(m_runs.upper_bound(row));
  const int first = at->first;
  const int last = at->second;
  m_runs.erase(at);
  if (first < row)
    m_runs[first] = row - 1;
  if (row < last)
    m_runs[row + 1] = last;
}
