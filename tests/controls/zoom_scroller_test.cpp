/*
 * Exercises the info object that HZoomScroller hands out through Info(). Its value fields read
 * from the bar and write through the bar's own setters, so the bar's clamps and change callbacks
 * apply. SetInfo copies a whole configuration from one bar into another. An info built without a
 * bar keeps plain values and ignores bar-only settings.
 */
#include "controls/zoom_scroller.h"

#include <gtest/gtest.h>

namespace {

class ZoomScrollerTest : public testing::Test {
protected:
  HZoomScroller bar;
  // A reference into bar, so bar must stay declared first to be constructed before it.
  HZoomScrollerInfo& info = bar.Info();
};

TEST_F(ZoomScrollerTest, InfoReadsTheBar)
{
  bar.SetRange(5, 50, 10, 20);
  bar.SetStep(0.5);
  EXPECT_EQ(info.Min().Value(), 5);
  EXPECT_EQ(info.Max().Value(), 50);
  EXPECT_EQ(info.Start().TimeValue(), 10);
  EXPECT_EQ(info.Finish().Value(), 20);
  EXPECT_EQ(info.Step().Value(), 0.5);
}

TEST_F(ZoomScrollerTest, InfoWritesThroughTheBarsSetters)
{
  int changes = 0;
  info.Start().OnChange = [&](HCustomTimedValue*) { ++changes; };
  info.Start().SetValue(-5);
  EXPECT_EQ(bar.Start(), 1) << "clamped to Min";
  EXPECT_EQ(info.Start().Value(), 1);
  EXPECT_EQ(changes, 1);
  info.Max().SetValue(0);
  EXPECT_EQ(bar.Max(), 2) << "Min + Step";
  info.Step().SetValue(3);
  EXPECT_EQ(bar.Step(), 3);
  // A change made on the bar is seen by the next write.
  bar.SetStart(40);
  // If the info skipped a write equal to a remembered 1, the bar would stay at 40.
  info.Start().SetValue(1);
  EXPECT_EQ(bar.Start(), 1);
}

TEST_F(ZoomScrollerTest, BarSettingsThroughInfo)
{
  info.SetDblClkEnable(false);
  info.SetBorderStyle(bsSingle);
  info.SetOrientation(Qt::Vertical);
  EXPECT_FALSE(bar.DblClkEnable());
  EXPECT_EQ(bar.BorderStyle(), bsSingle);
  EXPECT_EQ(bar.Orientation(), Qt::Vertical);
  info.SetRange(-10, 10, -2, 4);
  EXPECT_EQ(bar.Min(), -10);
  EXPECT_EQ(bar.Finish(), 4);
}

TEST_F(ZoomScrollerTest, AssignCopiesEverything)
{
  const struct {
    double min, max, start, finish;
  } cases[] = {
      {-10, 10, -2, 4},
      {200, 300, 250, 260}, // wholly above the old range
      {-300, -200, -250, -240},
      {45000.5, 45001.5, 45000.9, 45001.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    HZoomScroller source;
    source.SetRange(c.min, c.max, c.start, c.finish);
    source.SetStep(0.25);
    source.SetOrientation(Qt::Vertical);
    source.SetBorderStyle(bsSingle);
    source.SetDblClkEnable(false);
    HZoomScroller target;
    int changes = 0;
    target.OnChanged = [&](TZoomler*) { ++changes; };
    // With the target still at 1..100, setting Min 200 before Max would clamp it to 99, as the
    // zoomler setter table shows. Every bound still comes out exact, so the copy avoids that
    // order.
    target.SetInfo(source.Info());
    EXPECT_EQ(target.Min(), c.min);
    EXPECT_EQ(target.Max(), c.max);
    EXPECT_EQ(target.Start(), c.start);
    EXPECT_EQ(target.Finish(), c.finish);
    EXPECT_EQ(target.Step(), 0.25);
    EXPECT_EQ(target.Orientation(), Qt::Vertical);
    EXPECT_EQ(target.BorderStyle(), bsSingle);
    EXPECT_FALSE(target.DblClkEnable());
    EXPECT_GE(changes, 4);
  }
}

TEST(ZoomScrollerInfoTest, WithoutABarValuesArePlain)
{
  // With no bar, SetDblClkEnable(true) leaves DblClkEnable false.
  HZoomScrollerInfo info(nullptr);
  info.Min().SetValue(3);
  EXPECT_EQ(info.Min().Value(), 3);
  EXPECT_FALSE(info.DblClkEnable());
  EXPECT_EQ(info.BorderStyle(), bsNone);
  info.SetRange(1, 2, 1, 2);
  info.SetDblClkEnable(true);
  EXPECT_FALSE(info.DblClkEnable());
}

} // namespace
