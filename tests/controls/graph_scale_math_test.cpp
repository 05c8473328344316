/*
 * Tests the arithmetic behind graph scales: rounding to steps, mapping values to pixels of a
 * MyRect and back, choosing tick and label steps, listing ticks, laying out the label strip, and
 * deciding which labels fit. Times are day numbers, with kDaySecond and kDayMinute being a second
 * and a minute in days. RoundTicksOf chains ChooseRoundTickStep into ScaleTicks the way a
 * horizontal axis would. HLabelPlacer is driven by calling Fits and then Placed for each label in
 * turn.
 */
#include "controls/graph_scale_math.h"

#include "controls/day_time.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST(RoundAwayToStepTest, RoundsToMultiplesWithinATolerance)
{
  // Positives round up, 2.3 to 3, and negatives mostly away from zero, -2.5 to -3. A value within
  // 0.0005 of a step of a multiple snaps to it, while 0.002 past one moves on. A step of 0 returns
  // the value unchanged.
  const struct {
    double v;
    double step;
    double expected;
  } cases[] = {
      {2.0, 1, 2},        {2.3, 1, 3},      {2.0005, 1, 2}, {1.9995, 1, 2},  {0, 1, 0},
      {0.0004, 1, 0},     {0.002, 1, 1},    {-0.5, 1, 0},   {-0.0005, 1, 0}, {-1.0, 1, -1},
      {-1.0005, 1, -1},   {-0.9995, 1, -1}, {-2.5, 1, -3},  {-1.002, 1, -2}, {0.25, 0.1, 0.3},
      {-0.25, 0.1, -0.3}, {7, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " by " << c.step);
    EXPECT_NEAR(RoundAwayToStep(c.v, c.step), c.expected, 1e-12);
  }
  EXPECT_FALSE(std::signbit(RoundAwayToStep(-0.5, 1))) << "no negative zero";
}

TEST(RoundAwayToStepTest, RoundsDayNumbersUpToTheNextStep)
{
  // Near day 45000 a second is a tiny fraction, so the result is only checked to lie in [v, v +
  // step) and to be a whole multiple within 1e-6.
  const double step = 64 * kDaySecond;
  const double v = 45000.5 + 1.3 * kDaySecond;
  const double r = RoundAwayToStep(v, step);
  EXPECT_GE(r, v);
  EXPECT_LT(r - v, step);
  EXPECT_NEAR(r / step, std::round(r / step), 1e-6);
}

TEST(PixelConversionTest, ValueToPixelAndBack)
{
  // Ten units over 100 pixels give 10 pixels a unit, with the third argument at the right or top
  // edge and the fourth at the left or bottom. Fractions go down: 2.55 lands at x 35.5 and y 84.5,
  // giving 35 and 84. Values outside the range are not clamped, so -5 gives x -40.
  const MyRect r{10, 10, 110, 110};
  const struct {
    double v;
    int x;
    int y;
  } cases[] = {
      {0, 10, 110}, {5, 60, 60}, {10, 110, 10}, {2.55, 35, 84}, {-0.05, 9, 110}, {-5, -40, 160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(ValueToX(r, c.v, 10, 0), c.x);
    EXPECT_EQ(ValueToY(r, c.v, 10, 0), c.y);
  }
  EXPECT_DOUBLE_EQ(XToValue(r, 60, 10, 0), 5);
  EXPECT_DOUBLE_EQ(YToValue(r, 85, 10, 0), 2.5);
  EXPECT_DOUBLE_EQ(XToValue(r, 10, 10, 0), 0);
  EXPECT_DOUBLE_EQ(YToValue(r, 10, 10, 0), 10);
}

TEST(PixelConversionTest, DegenerateCasesGiveTheEdge)
{
  // With no pixel to compute, from an empty range, overflow or NaN, the result is the left or
  // bottom edge. Without width or height, the reverse gives the fourth argument, 3.
  const MyRect r{10, 20, 110, 220};
  EXPECT_EQ(ValueToX(r, 5, 3, 3), 10) << "empty range";
  EXPECT_EQ(ValueToY(r, 5, 3, 3), 220) << "empty range";
  EXPECT_EQ(ValueToX(r, 1e300, 1, 0), 10) << "overflow";
  EXPECT_EQ(ValueToY(r, -1e300, 1, 0), 220) << "overflow";
  EXPECT_EQ(ValueToX(r, std::nan(""), 1, 0), 10) << "not a number";
  const MyRect flat{10, 20, 10, 20};
  EXPECT_DOUBLE_EQ(XToValue(flat, 50, 8, 3), 3) << "no width";
  EXPECT_DOUBLE_EQ(YToValue(flat, 50, 8, 3), 3) << "no height";
  EXPECT_DOUBLE_EQ(XToValue({10, 0, 5, 0}, 50, 8, 3), 3) << "negative width";
}

TEST(PixelConversionTest, PixelsPerStepAndPixelSpan)
{
  // PixelsPerStep truncates: 64 of 3600 over 300 pixels is 5.33, so 5. PixelSpan goes the other
  // way: 3 pixels are 3 * 3600 / 300 = 36 values, and it gives 0 without a positive extent.
  EXPECT_EQ(PixelsPerStep(300, 64, 3600), 5);
  EXPECT_EQ(PixelsPerStep(300, 1, 3600), 0);
  EXPECT_EQ(PixelsPerStep(300, 1, 0), 0) << "empty range";
  EXPECT_EQ(PixelsPerStep(INT_MAX, 1e10, 1), 0) << "overflow";
  EXPECT_DOUBLE_EQ(PixelSpan(3, 300, 3600), 36);
  EXPECT_DOUBLE_EQ(PixelSpan(3, 0, 3600), 0);
  EXPECT_DOUBLE_EQ(PixelSpan(3, -5, 3600), 0);
}

TEST(TickStepTest, DoublesTheStepUntilTicksAreFarEnoughApart)
{
  // One second spans 0 of 300 pixels over an hour; 64 seconds is the first power of two that
  // spans 5.
  const TickStep grown = ChooseTickStep(300, kDaySecond, kDayMinute, 1.0 / 24, 5);
  EXPECT_NEAR(grown.step / kDaySecond, 64, 1e-9);
  EXPECT_NEAR(grown.big / kDayMinute, 64, 1e-9);
  EXPECT_TRUE(grown.changed);

  // Over 60 seconds one second already spans 300 / 60 = 5 pixels, so the steps stay. In the hour
  // case above, big grew by the same 64 times.
  const TickStep kept = ChooseTickStep(300, kDaySecond, kDayMinute, 60 * kDaySecond, 5);
  EXPECT_DOUBLE_EQ(kept.step, kDaySecond);
  EXPECT_DOUBLE_EQ(kept.big, kDayMinute);
  EXPECT_FALSE(kept.changed);
}

TEST(TickStepTest, NothingToTickWithoutExtentOrRange)
{
  EXPECT_EQ(ChooseTickStep(0, 1, 5, 10, 5).step, 0);
  EXPECT_EQ(ChooseTickStep(-3, 1, 5, 10, 5).step, 0);
  EXPECT_EQ(ChooseTickStep(100, 1, 5, 0, 5).step, 0);
  // A minimum width of 0 still keeps ticks a pixel apart instead of one per 1e-8.
  const TickStep step = ChooseTickStep(100, 1e-8, 1, 20, 0);
  EXPECT_GE(PixelsPerStep(100, step.step, 20), 1);
}

// The first three ticks and the first big tick of lo..hi over 600 pixels, the ticks at least
// 10 pixels apart, as texts.
struct RoundTicks {
  std::vector<std::string> first;
  std::string firstBig;
  bool changed;
};
// The time flag picks clock steps instead of 1, 2 or 5 times a power of ten. firstBig stays empty
// when no big tick falls on the axis.
RoundTicks RoundTicksOf(double lo, double hi, double minValue, bool timeAxis,
                        const std::function<std::string(double)>& text)
{
  const int width = 600;
  const TickStep step = ChooseRoundTickStep(width, minValue, hi - lo, 10, timeAxis);
  RoundTicks result{{}, "", step.changed};
  for (const ScaleTick& tick : ScaleTicks({0, 0, width, 20}, false, lo, hi, step.step, step.big)) {
    if (result.first.size() < 3)
      result.first.push_back(text(tick.value));
    if (tick.big && result.firstBig.empty())
      result.firstBig = text(tick.value);
  }
  return result;
}

// Ranges of a track's times, from 12 April 2019 22:15:28 UTC on, give ticks on round times
// of the day, at least a second apart.
TEST(RoundTickStepTest, TimeTicksFallOnTheClocksRoundTimes)
{
  const double start =
      DateTimeToDayNumber(QDateTime(QDate(2019, 4, 12), QTime(22, 15, 28), Qt::UTC));
  const auto text = [](double v) {
    return DayNumberToDateTime(v).toString("dd HH:mm:ss").toStdString();
  };
  const struct {
    double seconds; // the range's length
    std::vector<std::string> first;
    std::string firstBig;
  } cases[] = {
      {50, {"12 22:15:28", "12 22:15:29", "12 22:15:30"}, "12 22:15:30"},           // 1 s
      {500, {"12 22:15:30", "12 22:15:40", "12 22:15:50"}, "12 22:16:00"},          // 10 s
      {720, {"12 22:15:30", "12 22:15:45", "12 22:16:00"}, "12 22:16:00"},          // 15 s
      {3000, {"12 22:16:00", "12 22:17:00", "12 22:18:00"}, "12 22:20:00"},         // 1 min
      {6000, {"12 22:16:00", "12 22:18:00", "12 22:20:00"}, "12 22:20:00"},         // 2 min
      {86400, {"12 22:30:00", "12 23:00:00", "12 23:30:00"}, "13 00:00:00"},        // 30 min
      {6.25 * 86400, {"13 00:00:00", "13 03:00:00", "13 06:00:00"}, "13 00:00:00"}, // 3 h
      {10 * 86400, {"13 00:00:00", "13 06:00:00", "13 12:00:00"}, "13 00:00:00"},   // 6 h
      {40 * 86400, {"13 00:00:00", "14 00:00:00", "15 00:00:00"}, "15 00:00:00"},   // 1 day
  };
  // Over 600 pixels, 720 seconds give 0.83 pixels a second: 10 s would be 8.3 pixels apart, so 15
  // s at 12.5 pixels is chosen.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    const RoundTicks ticks =
        RoundTicksOf(start, start + c.seconds * kDaySecond, kDaySecond, true, text);
    EXPECT_EQ(ticks.first, c.first);
    EXPECT_EQ(ticks.firstBig, c.firstBig);
  }
}

// Value ranges give ticks at 1, 2 or 5 x 10^n; a field of whole numbers asks for at least 1.
TEST(RoundTickStepTest, ValueTicksAreRoundNumbers)
{
  const auto text = [](double v) { return QString::number(v, 'g', 10).toStdString(); };
  const struct {
    double lo;
    double hi;
    double minValue;
    std::vector<std::string> first;
    std::string firstBig;
    bool changed;
  } cases[] = {
      {0.7, 5.2, 0.045, {"0.7", "0.8", "0.9"}, "1", true},              // HDOP: 0.1
      {545.4, 560.2, 0.148, {"545.5", "546", "546.5"}, "546", true},    // altitude: 0.5
      {-7.3, 12.5, 0.198, {"-7", "-6.5", "-6"}, "-7", true},            // 0.5
      {4, 12, 1, {"4", "5", "6"}, "5", false},                          // satellites in use: 1
      {4, 100, 1, {"4", "6", "8"}, "10", true},                         // 2
      {0, 1000, 10, {"0", "20", "40"}, "0", true},                      // 20
      {18.35, 18.5, 1e-8, {"18.35", "18.355", "18.36"}, "18.35", true}, // 0.005
  };
  // From 18.35 to 18.5 there are 4000 pixels a unit, so 0.002 would be 8 pixels and 0.005 gives
  // 20. In these cases changed is false only where the step stays at minValue.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    const RoundTicks ticks = RoundTicksOf(c.lo, c.hi, c.minValue, false, text);
    EXPECT_EQ(ticks.first, c.first);
    EXPECT_EQ(ticks.firstBig, c.firstBig);
    EXPECT_EQ(ticks.changed, c.changed);
  }
}

// Labels go every so many ticks, at a round step that is a multiple of the tick step and
// leaves a label's size between two.
TEST(RoundTickStepTest, LabelStepsAreRoundMultiplesOfTheTickStep)
{
  const struct {
    int extent;
    double base;
    double range;
    int labelSize;
    bool timeAxis;
    double expected;
  } cases[] = {
      {600, kDayMinute, 60 * kDayMinute, 65, true, 10 * kDayMinute},
      // 5 s is no multiple of 2 s.
      {600, 2 * kDaySecond, 100 * kDaySecond, 50, true, 10 * kDaySecond},
      {600, 15 * kDaySecond, 20 * kDayMinute, 40, true, 2 * kDayMinute},
      {600, 6.0 / 24, 20, 60, true, 2}, // 6 h, then days
      {300, 0.5, 10, 40, false, 2},
      {300, 2, 100, 40, false, 20},
      {300, 0.1, 4.5, 5, false, 0.1},
      {0, 0.1, 4.5, 5, false, 0},
  };
  // 0.5 over 10 units in 300 pixels is 30 pixels a unit: 1 gives 30 pixels, short of 40, and 2
  // gives 60. A step of 0.1 at 6.7 pixels already fits a 5 pixel label.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << " over " << c.range);
    EXPECT_NEAR(RoundLabelStep(c.extent, c.base, c.range, c.labelSize, c.timeAxis), c.expected,
                c.expected * 1e-9);
  }
  // 5 s failing as a multiple of 2 s is what rules 5 s out in the second case.
  EXPECT_TRUE(IsMultipleOf(43567.25, 6.0 / 24));
  EXPECT_TRUE(IsMultipleOf(-1.5, 0.5));
  EXPECT_FALSE(IsMultipleOf(5 * kDaySecond, 2 * kDaySecond));
}

TEST(RoundTickStepTest, NothingToTickWithoutExtentRangeOrStep)
{
  EXPECT_EQ(ChooseRoundTickStep(0, 1, 10, 5, false).step, 0);
  EXPECT_EQ(ChooseRoundTickStep(100, 1, 0, 5, true).step, 0);
  EXPECT_EQ(ChooseRoundTickStep(100, 0, 10, 5, false).step, 0);
}

// Collects the values of all ticks, or of big ticks only when big is set.
std::vector<double> Values(const std::vector<ScaleTick>& ticks, bool big)
{
  std::vector<double> values;
  for (const ScaleTick& tick : ticks) {
    if (!big || tick.big)
      values.push_back(tick.value);
  }
  return values;
}

TEST(ScaleTicksTest, BigTicksFallOnMultiplesAlsoBelowZero)
{
  const struct {
    double lo;
    double hi;
    double step;
    double big;
    std::vector<double> bigValues;
    double firstValue;
  } cases[] = {
      {-10, 10, 1, 5, {-10, -5, 0, 5}, -10}, {-7.3, 10, 1, 5, {-5, 0, 5}, -7},
      {-23, -2, 2, 6, {-18, -12, -6}, -22},  {3, 20, 1, 5, {5, 10, 15}, 3},
      {0.25, 3, 0.25, 1, {1, 2}, 0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    // Ticks start at the first multiple of the step not below lo (-7 for -7.3, -22 for -23) and
    // stay below hi. Big ticks are multiples of big on both sides of zero. At 1000 pixels wide,
    // every tick fits inside the rectangle.
    const auto ticks = ScaleTicks({0, 0, 1000, 20}, false, c.lo, c.hi, c.step, c.big);
    ASSERT_FALSE(ticks.empty());
    EXPECT_DOUBLE_EQ(ticks.front().value, c.firstValue) << "a tick before the range is skipped";
    const auto bigValues = Values(ticks, true);
    ASSERT_EQ(bigValues.size(), c.bigValues.size());
    for (std::size_t i = 0; i < bigValues.size(); ++i)
      EXPECT_NEAR(bigValues[i], c.bigValues[i], 1e-9);
    EXPECT_LT(ticks.back().value, c.hi);
  }
}

TEST(ScaleTicksTest, VerticalTicksRunUpward)
{
  // Over 100 pixels and 5 units, each unit is 20 pixels, counted up from the bottom: -2.5 sits at
  // 100, -2 at 90 and 2 at 10. 2.5 at hi is left out, leaving 10 ticks.
  const auto ticks = ScaleTicks({0, 0, 50, 100}, true, -2.5, 2.5, 0.5, 1);
  ASSERT_EQ(ticks.size(), 10u);
  EXPECT_EQ(ticks.front(), (ScaleTick{-2.5, 100, false}));
  EXPECT_EQ(ticks[1], (ScaleTick{-2, 90, true}));
  EXPECT_EQ(ticks.back(), (ScaleTick{2, 10, true}));
  EXPECT_EQ(Values(ticks, true), (std::vector<double>{-2, -1, 0, 1, 2}));
}

TEST(ScaleTicksTest, StopsAtTheFarEdge)
{
  // The rectangle is narrower than the range's pixels: ticks past its right edge are not made.
  const auto ticks = ScaleTicks({0, 0, 50, 20}, false, 0, 10, 1, 5);
  ASSERT_FALSE(ticks.empty());
  EXPECT_LE(ticks.back().pos, 50);
}

TEST(ScaleLayoutTest, StripEdgesFromTheOuterSide)
{
  // The vertical strip is measured from the left, 10 + 35 = 45 and 45 + 15 = 60. The horizontal
  // strip is measured from the bottom, 60 - 35 = 25 and 25 - 15 = 10, so a top of 30 leaves no
  // room.
  const StripEdges vertical = ScaleStripEdges({10, 0, 100, 200}, true, 35, 15);
  EXPECT_EQ(vertical.labelEdge, 45);
  EXPECT_EQ(vertical.tickEdge, 60);
  EXPECT_TRUE(vertical.room);
  EXPECT_TRUE(vertical.beyondTicks);
  const StripEdges horizontal = ScaleStripEdges({0, 10, 300, 60}, false, 35, 15);
  EXPECT_EQ(horizontal.labelEdge, 25);
  EXPECT_EQ(horizontal.tickEdge, 10);
  EXPECT_TRUE(horizontal.room);
  EXPECT_FALSE(horizontal.beyondTicks);
  EXPECT_FALSE(ScaleStripEdges({0, 30, 300, 60}, false, 35, 15).room);
}

TEST(ScaleLayoutTest, LabelBoxes)
{
  const MyRect r{0, 0, 300, 200};
  // Both boxes are centred on position 100 along the axis.
  EXPECT_EQ(LabelBox(r, true, 100, QSize(20, 11), 35, 5, 2), (MyRect{5, 95, 35, 105}));
  EXPECT_EQ(LabelBox(r, false, 100, QSize(21, 20), 170, 5, 2), (MyRect{90, 170, 110, 192}));
}

TEST(LabelPlacerTest, HorizontalLabelsKeepTheirSpaceAndTheEnds)
{
  const MyRect r{0, 0, 200, 30};
  const struct {
    bool firstFull;
    bool lastFull;
    std::vector<MyRect> boxes;
    std::vector<bool> drawn;
  } cases[] = {
      // The first may stick out at the low end; the next must keep 5 pixels from it.
      {false,
       false,
       {{-10, 0, 10, 9}, {14, 0, 34, 9}, {16, 0, 36, 9}, {190, 0, 210, 9}},
       {true, false, true, true}},
      {true, false, {{-10, 0, 10, 9}, {0, 0, 20, 9}, {1, 0, 21, 9}}, {false, false, true}},
      {false, true, {{50, 0, 70, 9}, {180, 0, 200, 9}, {190, 0, 210, 9}}, {true, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "first full " << c.firstFull << ", last full " << c.lastFull);
    // In the first case the second box, 4 pixels after the first, is rejected. The third is drawn,
    // 6 pixels from the first, since rejected boxes are never placed. With the last full, a box
    // past 200 is rejected.
    HLabelPlacer placer(r, false, 5, c.firstFull, c.lastFull);
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(placer.Fits(c.boxes[i]), c.drawn[i]);
      if (placer.Fits(c.boxes[i]))
        placer.Placed(c.boxes[i]);
    }
  }
}

TEST(LabelPlacerTest, VerticalLabelsGoUpward)
{
  const MyRect r{0, 0, 50, 100};
  HLabelPlacer placer(r, true, 5, false, true);
  EXPECT_TRUE(placer.Fits({5, 95, 35, 105})) << "the first may stick out at the bottom";
  placer.Placed({5, 95, 35, 105});
  EXPECT_FALSE(placer.Fits({5, 85, 35, 95})) << "closer than 5 pixels";
  // A bottom at 90 is exactly 5 pixels from the placed top at 95, and that is enough.
  EXPECT_TRUE(placer.Fits({5, 80, 35, 90}));
  placer.Placed({5, 80, 35, 90});
  EXPECT_FALSE(placer.Fits({5, -5, 35, 5})) << "sticks out at the top";
  EXPECT_FALSE(HLabelPlacer(r, true, 5, true, false).Fits({5, 95, 35, 105}));
}

} // namespace
