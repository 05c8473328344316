/*
 * Tests PeriodTimer and PRPeriod against a hand-driven clock: TestClock returns g_now, which the
 * fixture installs through SetMillisecondClock and sets to 1000000 before each test. A timer is
 * due once its full period has passed since its start, and each due reading starts the next
 * period. Restart moves the start, and a default-built timer is invalid and never due.
 */
#include "support/period_timer.h"

#include "common/scoped_global.h"

#include <gtest/gtest.h>

namespace {

int64_t g_now = 0;

int64_t TestClock()
{
  return g_now;
}

class PeriodTimerTest : public testing::Test {
protected:
  void SetUp() override { g_now = 1000000; }

private:
  ScopedGlobal<MillisecondClock> m_clock{SetMillisecondClock, TestClock};
};

TEST_F(PeriodTimerTest, DueAtThePeriodAndTheNextPeriodStartsFromThatReading)
{
  PeriodTimer timer(400);
  g_now += 399;
  EXPECT_FALSE(timer.IsDue());
  g_now += 1;
  EXPECT_TRUE(timer.IsDue());
  EXPECT_FALSE(timer.IsDue());
  g_now += 399;
  EXPECT_FALSE(timer.IsDue());
  g_now += 1;
  EXPECT_TRUE(timer.IsDue());
}

TEST_F(PeriodTimerTest, RestartMovesTheStartMark)
{
  PRPeriod period(400);
  g_now += 300;
  period.Restart();
  g_now += 399;
  EXPECT_FALSE(period.IsDue());
  g_now += 1;
  EXPECT_TRUE(period.IsDue());
}

TEST_F(PeriodTimerTest, ATimerWithoutItsTagIsNeverDue)
{
  PeriodTimer timer;
  EXPECT_FALSE(timer.IsValid());
  timer.Restart();
  g_now += 100000;
  EXPECT_FALSE(timer.IsDue());
  EXPECT_TRUE(PeriodTimer(400).IsValid());
}

} // namespace
