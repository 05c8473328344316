/*
 * Tests MyString's handling of empty, null and zero-character input, texts longer than any fixed
 * buffer, and index bounds. It also tests StatString's cut at its size minus one and finding one
 * inside a MyRefArray.
 */
#include "support/my_array.h"
#include "support/my_string.h"
#include "support/stat_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MyString, NeverAssignedIsEmptyAndAZeroCharacterIsIgnored)
{
  MyString text;
  EXPECT_STREQ(text.CStr(), "");
  EXPECT_EQ(text.Length(), 0);
  // A zero character adds nothing, on an empty or a non-empty text.
  text.PushChar(0);
  EXPECT_EQ(text.Length(), 0);
  text.PushChar('a');
  text.PushChar(0);
  EXPECT_STREQ(text.CStr(), "a");
}

TEST(MyString, AssignStopsAtTheLengthOrAnEmbeddedZero)
{
  MyString text;
  // The length says 5, but copying stops at the embedded zero, leaving "ab".
  text.Assign("ab\0cd", 5);
  EXPECT_STREQ(text.CStr(), "ab");
  EXPECT_EQ(text.Length(), 2);
  text.Assign("abcdef", 4);
  EXPECT_STREQ(text.CStr(), "abcd");
  text.Assign(nullptr);
  EXPECT_STREQ(text.CStr(), "");
}

TEST(MyString, FormatAndAppendTakeAnyLength)
{
  const std::string longText(3000, 'w');
  MyString text;
  text.Format("%s-%d", longText.c_str(), 5);
  EXPECT_EQ(std::string(text.CStr()), longText + "-5");
  MyString other("ab");
  // Appending a string to itself must double it: "ab" becomes "abab".
  other.Append(other);
  other.Append("c");
  other.Append(static_cast<const char*>(nullptr));
  EXPECT_STREQ(other.CStr(), "ababc");
}

TEST(MyString, CharAtGivesZeroAtAndBeyondTheEnd)
{
  const MyString text("abc");
  EXPECT_EQ(text.CharAt(0), 'a');
  // Index 3 is the terminator; past it and below 0 also give 0.
  EXPECT_EQ(text.CharAt(3), 0);
  EXPECT_EQ(text.CharAt(4), 0);
  EXPECT_EQ(text.CharAt(-1), 0);
}

TEST(MyString, SetCharAtExtendsAtTheEndAndShortensAtAZero)
{
  struct Case {
    int position;
    char c;
    const char* expected;
  };
  // A zero at a position cuts the text there, a character at Length appends, and a position past
  // Length or below 0 leaves the text alone; a zero at 3, the end, keeps "abc".
  const Case cases[] = {
      {1, 'x', "axc"}, {3, 'd', "abcd"}, {1, 0, "a"}, {0, 0, ""}, {3, 0, "abc"}, {5, 'x', "abc"}, {-1, 'x', "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " char " << int(c.c));
    MyString text("abc");
    text.SetCharAt(c.position, c.c);
    EXPECT_STREQ(text.CStr(), c.expected);
    EXPECT_EQ(text.Length(), static_cast<int>(std::string(c.expected).size()));
  }
}

TEST(StatString, KeepsTheFirst260Characters)
{
  const std::string longText(300, 'k');
  // 261 bytes hold 260 characters and the zero.
  const StatString<261> text(longText.c_str());
  EXPECT_EQ(std::string(text.CStr()), longText.substr(0, 260));
  EXPECT_EQ(text.Length(), 260);
}

TEST(StatString, EqualTextsAreEqualBytesAfterALongerOne)
{
  StatString<261> reused("a much longer text than the next one");
  // reused first holds a longer text; IndexOf must still find it equal to the "GGA" at index 1.
  reused = "GGA";
  MyRefArray<StatString<261>> lines;
  lines.Append(StatString<261>("RMC"));
  lines.Append(StatString<261>("GGA"));
  EXPECT_EQ(lines.IndexOf(reused), 1);
}

} // namespace
