// The value graph's strokes without a widget: tables of values and the strokes they give. Every
// case runs over the store (block summaries) and over values read one by one; both must agree.

#include "controls/value_graph_strokes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

void PrintTo(const HGraphStroke& s, std::ostream* out)
{
  *out << "{value " << s.value.Tag << ", x " << s.x0 << ".." << s.x1 << ", " << s.from << " to "
       << s.to << ", colour " << s.color << " weight " << s.weight
       << (s.compressed ? ", compressed}" : "}");
}

void PrintTo(const HGraphPoint& p, std::ostream* out)
{
  *out << "{value " << p.value.Tag << ", x " << p.x << "}";
}

namespace {

using Values = std::vector<HGraphValue>;

// One pixel per time unit from time 0 at x = 0; runs within 3 units merge.
HStrokeAxis Axis(double start = 0, int right = 100)
{
  return {start, 3, true, 0, right, [](double time) { return static_cast<int>(time); }};
}

HGraphStrokes StoredStrokes(const Values& values, const HStrokeAxis& axis, int colors)
{
  HGraphValueStore store;
  for (const HGraphValue& v : values)
    store.Add(v);
  return GraphStrokes(HStoredGraphValues(store), axis, colors);
}

HGraphStrokes ReadStrokes(const Values& values, const HStrokeAxis& axis, int colors)
{
  const HReadGraphValues read([&values] { return static_cast<int>(values.size()); },
                              [&values](int index, HGraphValue& value) {
                                value = values[static_cast<std::size_t>(index)];
                                return true;
                              });
  return GraphStrokes(read, axis, colors);
}

// The strokes of the values in time order, the same from both sources.
HGraphStrokes Strokes(const Values& values, const HStrokeAxis& axis = Axis(), int colors = 3)
{
  const HGraphStrokes stored = StoredStrokes(values, axis, colors);
  const HGraphStrokes read = ReadStrokes(values, axis, colors);
  EXPECT_EQ(stored.strokes, read.strokes);
  EXPECT_EQ(stored.last, read.last);
  return stored;
}

HGraphStroke Stroke(const HGraphValue& value, int x1, double from, double to, int color,
                    double weight, bool compressed)
{
  HGraphStroke s;
  s.value = value;
  s.x0 = static_cast<int>(value.Time);
  s.x1 = x1;
  s.from = from;
  s.to = to;
  s.color = color;
  s.weight = weight;
  s.compressed = compressed;
  return s;
}

HGraphPoint Point(const HGraphValue& value)
{
  return {value, static_cast<int>(value.Time)};
}

TEST(ValueGraphStrokesTest, FewerThanThreeValuesGiveNothing)
{
  const Values values = {{2, 0, 10, 1}, {2, 1, 20, 2}, {2, 2, 30, 3}};
  for (std::size_t count = 0; count < 3; ++count) {
    SCOPED_TRACE(count);
    const HGraphStrokes strokes = Strokes(Values(values.begin(), values.begin() + count));
    EXPECT_TRUE(strokes.strokes.empty());
    EXPECT_FALSE(strokes.last);
  }
  EXPECT_EQ(Strokes(values).strokes.size(), 2u);
}

// Values 3 or more units apart: a stroke from each to the next in its own state's colour, which
// covers the whole stroke; the last value is drawn alone.
TEST(ValueGraphStrokesTest, SpreadValuesGiveAStrokeEach)
{
  const Values values = {{2, 0, 10, 5}, {1, 1, 20, 7}, {0, 2, 23, 6}, {2, 3, 40, 1}};
  const HGraphStrokes strokes = Strokes(values);
  const std::vector<HGraphStroke> expected = {
      Stroke(values[0], 20, 5, 7, 2, 10, false),
      Stroke(values[1], 23, 7, 6, 1, 3, false),
      Stroke(values[2], 40, 6, 1, 0, 17, false),
  };
  EXPECT_EQ(strokes.strokes, expected);
  EXPECT_EQ(strokes.last, Point(values[3]));
}

// Values within 3 units of a run's first value merge with it, up to the first value beyond
// them, into one stroke over the run's extremes: from the maximum down when the run starts at
// its maximum, else from the minimum up. Without merging every value gets its own stroke.
TEST(ValueGraphStrokesTest, RunWithinTheMergeSpanMergesFromItsFirstExtreme)
{
  const struct {
    const char* what;
    double first;
    double from;
    double to;
  } cases[] = {
      {"maximum first", 90, 90, 20}, {"minimum first", 10, 10, 90}, {"middle first", 60, 20, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Values values = {
        {2, 0, 10, c.first}, {2, 1, 11, 90}, {2, 2, 12, 20}, {2, 3, 20, 60}, {2, 4, 40, 30}};
    const std::vector<HGraphStroke> expected = {
        Stroke(values[0], 20, c.from, c.to, 2, 10, true),
        Stroke(values[3], 40, 60, 30, 2, 20, false),
    };
    EXPECT_EQ(Strokes(values).strokes, expected);

    HStrokeAxis everyValue = Axis();
    everyValue.mergeRuns = false;
    const HGraphStrokes all = Strokes(values, everyValue);
    ASSERT_EQ(all.strokes.size(), 4u);
    EXPECT_EQ(all.strokes[0], Stroke(values[0], 11, c.first, 90, 2, 1, false));
    EXPECT_EQ(all.strokes[2], Stroke(values[2], 20, 20, 60, 2, 8, false));
  }
}

// Each entry weighs the time its values cover in the run, pair by pair by the state of the
// pair's first value; a state without an entry weighs nothing. The heaviest entry wins, the
// lower one on a tie, entry 0 when none weighs anything.
TEST(ValueGraphStrokesTest, RunTakesTheColourCoveringMostOfItsTime)
{
  const struct {
    const char* what;
    int states[3];
    int colors;
    int color;
    double weight;
  } cases[] = {
      {"no entries for the states", {5, 5, 5}, 3, 0, 0},
      {"negative states", {-1, -2, -1}, 3, 0, 0},
      {"entry among missing ones", {5, 1, 5}, 3, 1, 1},
      {"longest wins", {1, 2, 2}, 3, 2, 3},
      {"tie goes to the lower entry", {2, 1, 5}, 3, 1, 1},
      {"one state throughout", {0, 0, 0}, 3, 0, 4},
      {"an empty colour list", {0, 1, 2}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The run's pairs cover 1, 1 and 2 units.
    const Values values = {{c.states[0], 0, 10, 5},
                           {c.states[1], 1, 11, 6},
                           {c.states[2], 2, 12, 7},
                           {2, 3, 14, 8},
                           {2, 4, 40, 9}};
    const HGraphStrokes strokes = Strokes(values, Axis(), c.colors);
    ASSERT_EQ(strokes.strokes.size(), 2u);
    EXPECT_EQ(strokes.strokes[0], Stroke(values[0], 14, 5, 8, c.color, c.weight, true));
  }
}

// The strokes start at the last value at or before the window's start and end with the first
// stroke that reaches the right edge; the last value is drawn alone only inside the area.
TEST(ValueGraphStrokesTest, StrokesCoverTheWindowFromItsStartToTheRightEdge)
{
  const Values values = {{2, 0, 10, 1}, {2, 1, 20, 2}, {2, 2, 30, 3}, {2, 3, 40, 4}};
  const struct {
    const char* what;
    double start;
    int right;
    int first;
    std::size_t count;
    bool last;
  } cases[] = {
      {"start before the first value", 0, 100, 0, 3, true},
      {"start on a value", 20, 100, 1, 2, true},
      {"start between values", 25, 100, 1, 2, true},
      {"start past the last value", 50, 100, 3, 0, true},
      {"edge inside a stroke", 0, 25, 0, 2, false},
      {"edge on a value", 0, 30, 0, 2, false},
      {"edge on the last value", 0, 40, 0, 3, false},
      {"edge past the last value", 0, 41, 0, 3, true},
      {"no area", 0, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HGraphStrokes strokes = Strokes(values, Axis(c.start, c.right));
    ASSERT_EQ(strokes.strokes.size(), c.count);
    if (c.count > 0) {
      EXPECT_EQ(strokes.strokes[0].value, values[static_cast<std::size_t>(c.first)]);
    }
    EXPECT_EQ(strokes.last.has_value(), c.last);
  }
}

// Long runs span many of the store's blocks, whose summaries stand in for their values; states
// without a summary slot (negative, or beyond the summaries' few) must not change a stroke. A
// value changed after a drawing is seen by the next.
TEST(ValueGraphStrokesTest, StoreSummariesGiveTheStrokesOfEveryValueRead)
{
  Values values;
  for (int i = 0; i < 20000; ++i) {
    const int stretch = (i / 37) % 6;
    const int state = stretch == 4 ? 9 : (stretch == 5 ? -1 : stretch % 3);
    values.push_back({state, i, i / 64.0, 50 + ((i * 7919) % 97) * 0.5 - (i % 1000 == 0 ? 40 : 0)});
  }
  for (const int colors : {3, 10}) {
    SCOPED_TRACE(colors);
    const HGraphStrokes strokes = Strokes(values, Axis(0, 400), colors);
    EXPECT_GT(strokes.strokes.size(), 90u);
  }

  HGraphValueStore store;
  for (const HGraphValue& v : values)
    store.Add(v);
  const HStoredGraphValues stored(store);
  const HGraphStrokes before = GraphStrokes(stored, Axis(0, 400), 3);
  values[5000].Value = 200;
  values[5000].State = 1;
  store.SetAt(5000, values[5000]);
  const HGraphStrokes after = GraphStrokes(stored, Axis(0, 400), 3);
  EXPECT_NE(after.strokes, before.strokes);
  EXPECT_EQ(after.strokes, ReadStrokes(values, Axis(0, 400), 3).strokes);
}

} // namespace
