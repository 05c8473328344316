// The list's selection as runs of rows: ranges, toggles that split and join runs, and a
// shrinking list.

#include "controls/row_selection.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Runs = std::vector<std::pair<int, int>>;

Runs RunsOf(const HRowSelection& selection)
{
  Runs runs;
  for (const HRowSelection::Run& run : selection.Runs())
    runs.emplace_back(run.First, run.Last);
  return runs;
}

TEST(RowSelectionTest, RangeInEitherOrderReplacesTheSelection)
{
  HRowSelection selection;
  selection.SelectOnly(7, 3);
  EXPECT_EQ(RunsOf(selection), (Runs{{3, 7}}));
  EXPECT_TRUE(selection.Contains(3));
  EXPECT_TRUE(selection.Contains(7));
  EXPECT_FALSE(selection.Contains(8));
  selection.SelectOnly(0, 999999); // a million rows are one run
  EXPECT_EQ(RunsOf(selection), (Runs{{0, 999999}}));
  selection.SelectOnly(-1, -1);
  EXPECT_TRUE(selection.IsEmpty());
}

TEST(RowSelectionTest, ToggleSplitsAndJoinsRuns)
{
  struct Step {
    int row;
    Runs runs;
  };
  HRowSelection selection;
  selection.SelectOnly(2, 6);
  const Step steps[] = {
      {4, {{2, 3}, {5, 6}}},         // split in the middle
      {2, {{3, 3}, {5, 6}}},         // off the start
      {4, {{3, 6}}},                 // joins the runs on both sides
      {8, {{3, 6}, {8, 8}}},         // a run of its own
      {7, {{3, 8}}},                 // joins again
      {8, {{3, 7}}},                 // off the end
      {0, {{0, 0}, {3, 7}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.row);
    selection.Toggle(step.row);
    EXPECT_EQ(RunsOf(selection), step.runs);
  }
}

TEST(RowSelectionTest, KeepBelowCutsRunsAtTheCount)
{
  HRowSelection selection;
  selection.SelectOnly(2, 4);
  selection.Toggle(8);
  selection.KeepBelow(4);
  EXPECT_EQ(RunsOf(selection), (Runs{{2, 3}}));
  selection.KeepBelow(0);
  EXPECT_TRUE(selection.IsEmpty());
}

} // namespace
