#pragma once
// The rows a list has selected, as disjoint runs, so that selecting a range of a million rows
// of a virtual list costs one run, not a million entries.

#include <map>
#include <vector>

class HRowSelection {
public:
  struct Run {
    int First;
    int Last; // inclusive
  };

  bool Contains(int row) const;
  bool IsEmpty() const { return m_runs.empty(); }
  void Clear() { m_runs.clear(); }
  // Selects only the rows from a to b, in either order.
  void SelectOnly(int a, int b);
  // Selects the row when it is not selected, and the other way round.
  void Toggle(int row);
  // Drops the rows from count on.
  void KeepBelow(int count);
  // The runs in row order.
  std::vector<Run> Runs() const;

private:
  void Add(int row);
  void Remove(int row);

  std::map<int, int> m_runs; // first row -> last row
};
