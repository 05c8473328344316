#include "failing_allocator.h"

#include "support/text.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

std::string g_failureText;

void RecordFailure(const char* format, ...)
{
  g_failureText = format;
}

// Longer than a std::string keeps without the heap, so the comparison has to allocate.
const char* const kLongText = "a text longer than the small-string buffer";

// Compares two long texts with the first allocation failing; true when std::bad_alloc came out.
bool CompareWithoutMemory()
{
  FailAllocations({});
  bool thrown = false;
  try {
    CompareText(kLongText, kLongText);
  } catch (const std::bad_alloc&) {
    thrown = true;
  }
  StopFailingAllocations();
  return thrown;
}

TEST(TextMemory, ACompareWithoutMemoryGoesToTheProgramsFatalPathWithItsText)
{
  g_failureText.clear();
  const TextFailure previous = SetTextFailure(RecordFailure);
  // The recorder returns, as FatalExit would not: the failure then goes on to the caller.
  EXPECT_TRUE(CompareWithoutMemory());
  SetTextFailure(previous);
  EXPECT_EQ(g_failureText, "!CompareString");
}

TEST(TextMemory, WithoutAFatalPathTheCallerGetsTheFailure)
{
  const TextFailure previous = SetTextFailure(nullptr);
  EXPECT_TRUE(CompareWithoutMemory());
  SetTextFailure(previous);
}

} // namespace
