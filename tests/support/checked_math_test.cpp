/*
 * Checks CheckedMath, which calls a one- or two-argument math function, and CheckedSqrt. A good
 * result comes back with nothing logged. A failing call returns -1 and logs one line naming the
 * function, a numbered error kind and both arguments.
 */
#include "support/checked_math.h"
#include "support/error.h"
#include "support/log.h"

#include "common/captured_log.h"
#include "common/scoped_global.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

namespace {

class CheckedMathTest : public testing::Test {
protected:
  CapturedLog log;

private:
  // Points the log sink at log for the fixture's life, so every line a call writes lands in
  // log.lines.
  ScopedGlobal<LogSink*> m_logSink{SetLogSink, &log};
};

TEST_F(CheckedMathTest, GoodCallsReturnTheResultSilently)
{
  EXPECT_EQ(CheckedSqrt(16), 4);
  EXPECT_EQ(CheckedSqrt(0), 0);
  EXPECT_EQ(CheckedMath(
                "pow", [](double x, double y) { return std::pow(x, y); }, 2, 10),
            1024);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(CheckedMathTest, ErrorsAreLoggedWithTheirTypeAndReturnMinusOne)
{
  using Function1 = double (*)(double);
  struct Case {
    const char* name;
    Function1 function;
    double arg;
    const char* line;
  };
  // The four inputs, a negative root, the log of 0, an overflow and an underflow, each log a
  // different type number; a one-argument call prints 0.000000 as its second argument.
  const Case cases[] = {
      {"sqrt", [](double x) { return std::sqrt(x); }, -4,
       "Math error! Type: 1 in \"sqrt\" with args: -4.000000, 0.000000"},
      {"log", [](double x) { return std::log(x); }, 0,
       "Math error! Type: 2 in \"log\" with args: 0.000000, 0.000000"},
      {"exp", [](double x) { return std::exp(x); }, 1000,
       "Math error! Type: 3 in \"exp\" with args: 1000.000000, 0.000000"},
      {"exp", [](double x) { return std::exp(x); }, -1000,
       "Math error! Type: 4 in \"exp\" with args: -1000.000000, 0.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log.lines.clear();
    EXPECT_EQ(CheckedMath(c.name, c.function, c.arg), -1.0);
    EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
  }
  log.lines.clear();
  // CheckedSqrt logs under the name sqrt, like the explicit call.
  EXPECT_EQ(CheckedSqrt(-1), -1.0);
  EXPECT_EQ(log.lines, std::vector<std::string>{
                           "Math error! Type: 1 in \"sqrt\" with args: -1.000000, 0.000000"});
}

TEST_F(CheckedMathTest, TwoArgumentFunctionsLogBothArguments)
{
  // A negative base to a non-integer power has no real result, so pow fails here.
  const double result = CheckedMath(
      "pow", [](double x, double y) { return std::pow(x, y); }, -8, 0.5);
  EXPECT_EQ(result, -1.0);
  EXPECT_EQ(log.lines, std::vector<std::string>{
                           "Math error! Type: 1 in \"pow\" with args: -8.000000, 0.500000"});
}

// After a failing call, the caller's last error code, errno and floating-point flags must be as
// they were; only FE_INEXACT, raised beforehand, may remain set.
TEST_F(CheckedMathTest, CallersErrorStateIsKept)
{
  SetLastErrorCode(ENOENT);
  errno = EACCES;
  feclearexcept(FE_ALL_EXCEPT);
  feraiseexcept(FE_INEXACT);
  EXPECT_EQ(CheckedSqrt(-1), -1.0);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(LastErrorCode(), ENOENT);
  EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);
  // Clears the flags so later tests start with none raised.
  feclearexcept(FE_ALL_EXCEPT);
}

} // namespace
