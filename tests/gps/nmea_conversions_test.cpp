// The field conversions give exactly what strtod and atol give in the "C" locale.

#include "gps/nmea_conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// Inputs where a hand-written reader most easily drifts from strtod: empty or sign-only text,
// leading blanks, exponents, hex, inf and nan, trailing letters, a second dot, and digit runs
// longer than a double holds exactly.
const char* const kNumberTexts[] = {
    "",
    "0",
    "-0",
    "+1.5",
    "4807.038",
    "0.54",
    ".5",
    "5.",
    "-29.5",
    " 12.5",
    "\t7",
    "1e3",
    "2E-2",
    "0x1A",
    "inf",
    "nan",
    "abc",
    "12.5M",
    "1.2.3",
    "-",
    ".",
    "00000000000000000001.25",
    "123456789012345",
    "1234567890123456",
    "0.1234567890123456789",
    "4134.49795459",
    "99999999999999999999999",
    "1.00000000000000000000000001",
};

TEST(NmeaConversionsTest, ReadNumberIsStrtod)
{
  for (const char* text : kNumberTexts) {
    SCOPED_TRACE(text);
    const double expected = strtod(text, nullptr);
    const double actual = ReadNumber(text);
    // NaN is checked apart because its bits need not match; other results are compared byte for
    // byte, so -0 must keep its sign, which EXPECT_EQ on doubles would let pass.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(actual));
    } else {
      EXPECT_EQ(memcmp(&actual, &expected, sizeof actual), 0) << actual << " vs " << expected;
    }
  }
}

TEST(NmeaConversionsTest, ReadNumberMatchesStrtodOnRandomDecimals)
{
  // The fixed seed makes the 200000 texts the same on each run, so a failure reproduces from the
  // printed text.
  std::mt19937 random(7);
  const char alphabet[] = "0123456789.-";
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 18);
    for (int k = 0; k < length; ++k)
      text += alphabet[random() % (sizeof alphabet - 1)];
    const double expected = strtod(text.c_str(), nullptr);
    const double actual = ReadNumber(text.c_str());
    ASSERT_EQ(memcmp(&actual, &expected, sizeof actual), 0) << text;
  }
}

TEST(NmeaConversionsTest, ReadIntegerIsAtol)
{
  const char* const texts[] = {"",
                               "0",
                               "12",
                               "-5",
                               "+7",
                               " 42",
                               "08",
                               "1a",
                               "a1",
                               "99999999999999999999",
                               "123456789012345678",
                               "1234567890123456789",
                               "-9223372036854775809",
                               "3.9"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadInteger(text), atol(text));
  }
}

TEST(NmeaConversionsTest, ReadTwoDigits)
{
  struct Case {
    const char* text;
    int position;
    int value;
  };
  // Up to two characters are read from the position, as a small atol would: "12345" at 4 gives 5,
  // a position at or past the end gives 0, and a sign or blank uses one of the two.
  const Case cases[] = {
      {"123456", 0, 12}, {"123456", 2, 34}, {"123456.78", 4, 56}, {"1234", 4, 0},
      {"12345", 4, 5},   {"1", 0, 1},       {"", 0, 0},           {"1", 2, 0},
      {"-1", 0, -1},     {" 5", 0, 5},      {"1a", 0, 1},         {"a1", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.position));
    EXPECT_EQ(ReadTwoDigits(c.text, c.position), c.value);
  }
}

TEST(NmeaConversionsTest, ReadAngle)
{
  struct Case {
    const char* text;
    int degreeDigits;
    double value;
  };
  // The first degreeDigits characters are degrees and the rest minutes over 60; a text no longer
  // than that is degrees alone, so "01" with 3 gives 1.
  const Case cases[] = {
      {"4807.038", 2, 48 + 7.038 * (1.0 / 60)},
      {"00730.5", 3, 7 + 30.5 * (1.0 / 60)},
      {"12237.61382", 3, 122 + 37.61382 * (1.0 / 60)},
      {"48", 2, 48},
      {"5", 2, 5},
      {"012", 3, 12},
      {"01", 3, 1},
      {"4", 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadAngle(c.text, c.degreeDigits), c.value);
  }
}

} // namespace
