/*
 * Tests HTimedValue, a double with a change event, an optional sink that decides what a write
 * stores, and an optional source that supplies reads. The fixture starts each value at 2 and
 * records the value seen by each OnChange call.
 */
#include "controls/timed_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class TimedValueTest : public testing::Test {
protected:
  void SetUp() override
  {
    value.OnChange = [this](HCustomTimedValue* sender) { changes.push_back(sender->Value()); };
  }

  HTimedValue value{2};
  std::vector<double> changes;
};

TEST_F(TimedValueTest, ChangeFiresOnlyForANewValue)
{
  value.SetValue(2);
  EXPECT_TRUE(changes.empty());
  value.SetValue(3);
  // SetTimeValue is a second way to write the same number.
  value.SetTimeValue(4);
  EXPECT_EQ(changes, (std::vector<double>{3, 4}));
  EXPECT_EQ(value.Value(), 4);
  EXPECT_EQ(value.TimeValue(), 4);
}

TEST_F(TimedValueTest, SilentStoreFiresNothing)
{
  value.SetSink([](double v) { return v * 10; });
  value.StoreSilently(7);
  EXPECT_EQ(value.Value(), 7) << "the sink is not asked";
  EXPECT_TRUE(changes.empty());
}

TEST_F(TimedValueTest, SinkDecidesWhatIsStored)
{
  std::vector<double> written;
  value.SetSink([&](double v) {
    written.push_back(v);
    // The sink clamps to 10, so OnChange reports the stored 10, not the written 50.
    return std::min(v, 10.0);
  });
  value.SetValue(50);
  EXPECT_EQ(written, (std::vector<double>{50}));
  EXPECT_EQ(value.Value(), 10);
  EXPECT_EQ(changes, (std::vector<double>{10}));
}

TEST_F(TimedValueTest, SourceIsAskedOnEveryReadAndCompared)
{
  double outside = 5;
  // While a source is set, each read asks it and stores the answer.
  value.SetSource([&] { return outside; });
  EXPECT_EQ(value.Value(), 5);
  outside = 6;
  EXPECT_EQ(value.TimeValue(), 6);
  // Writing the number the source gives now changes nothing, even though an older one was stored.
  value.SetValue(6);
  EXPECT_TRUE(changes.empty());
  value.SetSource(nullptr);
  EXPECT_EQ(value.Value(), 6) << "the last read was stored";
}

TEST_F(TimedValueTest, DateTimeViewIgnoresNonNumbers)
{
  // NaN and infinity written through the date-time view are dropped; stored silently, NaN reads as
  // 0 there but stays NaN as a plain value.
  value.SetTimeValue(std::nan(""));
  value.SetTimeValue(INFINITY);
  EXPECT_EQ(value.Value(), 2);
  EXPECT_TRUE(changes.empty());
  value.StoreSilently(std::nan(""));
  EXPECT_EQ(value.TimeValue(), 0);
  EXPECT_TRUE(std::isnan(value.Value()));
}

TEST_F(TimedValueTest, AssignCopiesThroughTheNormalWrite)
{
  HTimedValue source(45000.25);
  value.SetSink([](double v) { return v + 1; });
  // Assign goes through the target's sink, so 45000.25 is stored as 45001.25, with one change.
  value.Assign(source);
  EXPECT_EQ(value.Value(), 45001.25);
  EXPECT_EQ(changes.size(), 1u);
}

} // namespace
