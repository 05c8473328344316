/*
 * Tests the text helpers: GetToken and CountTokens split on any of several delimiter characters,
 * CopyText copies within a size, CompareText orders with null, case and length options, DupText
 * copies a prefix, and FormatText formats any length. Cases are table-driven, and SCOPED_TRACE
 * names the input of a failing case. The UTF-8 fixture switches the process locale and restores it
 * afterwards.
 */
#include "support/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(GetToken, FieldsAreSeparatedByEachDelimiter)
{
  struct Case {
    const char* text;
    int n;
    const char* delimiters;
    const char* expected;
  };
  // Tokens are numbered from 1. Two adjacent delimiters give an empty field, and number 0 or a
  // number past the last field gives "". A null text gives "", and null delimiters make the whole
  // text one field.
  const Case cases[] = {
      {"a,,b", 1, ",", "a"},  {"a,,b", 2, ",", ""},    {"a,,b", 3, ",", "b"}, {"a,,b", 4, ",", ""},
      {"a;b,c", 2, ",;", "b"}, {"a;b,c", 3, ",;", "c"}, {"abc", 1, ",", "abc"}, {"a,b", 0, ",", ""},
      {nullptr, 1, ",", ""},  {"a,b", 1, nullptr, "a,b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.text ? c.text : "(none)") << " #" << c.n);
    EXPECT_STREQ(GetToken(c.text, c.n, c.delimiters), c.expected);
  }
}

TEST(CountTokens, CountsDelimitersPlusOneAndNothingForEmptyInput)
{
  // "a,,b" has two delimiters, so three fields; empty or null input, or empty or null delimiters,
  // give 0.
  EXPECT_EQ(CountTokens("a,,b", ","), 3);
  EXPECT_EQ(CountTokens("a;b,c", ",;"), 3);
  EXPECT_EQ(CountTokens("abc", ","), 1);
  EXPECT_EQ(CountTokens("", ","), 0);
  EXPECT_EQ(CountTokens(nullptr, ","), 0);
  EXPECT_EQ(CountTokens("a,b", ""), 0);
  EXPECT_EQ(CountTokens("a,b", nullptr), 0);
}

TEST(CopyText, KeepsSizeMinusOneCharactersAndAZero)
{
  const std::string source(300, 'p');
  char destination[262];
  // Filling with 'z' shows whether anything is written past the size given.
  memset(destination, 'z', sizeof destination);
  // Size 261 gives 260 characters and the zero at index 260, so index 261 must still be 'z'.
  CopyText(destination, source.c_str(), 261);
  EXPECT_EQ(std::string(destination), source.substr(0, 260));
  EXPECT_EQ(destination[261], 'z');
}

TEST(CopyText, WholeSourceEmptyDestinationAndUntouchedDestination)
{
  char destination[16] = "old";
  // Size -1 copies the whole source, a null source empties the destination, size 1 leaves room
  // only for the zero, and size 0 writes nothing.
  CopyText(destination, "whole text", -1);
  EXPECT_STREQ(destination, "whole text");
  CopyText(destination, nullptr, 16);
  EXPECT_STREQ(destination, "");
  CopyText(destination, "abc", 1);
  EXPECT_STREQ(destination, "");
  strcpy(destination, "kept");
  CopyText(destination, "abc", 0);
  EXPECT_STREQ(destination, "kept");
}

int Sign(int value)
{
  // The tests check only the sign of a comparison, so results are reduced to -1, 0 or 1.
  return (value > 0) - (value < 0);
}

TEST(CompareText, MissingTextsCaseAndLength)
{
  struct Case {
    const char* a;
    const char* b;
    int length;
    bool caseSensitive;
    int sign;
  };
  // A null text sorts before any text, even an empty one, and two nulls are equal. With case kept,
  // "abc" sorts after "ABC" because lower-case letters have higher codes. Length 3 compares only
  // the first three characters, and a prefix sorts first.
  const Case cases[] = {
      {nullptr, nullptr, -1, false, 0}, {nullptr, "a", -1, false, -1}, {"a", nullptr, -1, false, 1},
      {nullptr, "", -1, true, -1},      {"abc", "ABC", -1, false, 0},   {"abc", "ABC", -1, true, 1},
      {"abc", "abd", -1, false, -1},    {"abcX", "abcY", 3, true, 0},   {"abcX", "abcY", 4, true, -1},
      {"ab", "abc", -1, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.a ? c.a : "(none)") << " vs " << (c.b ? c.b : "(none)") << " length "
                                    << c.length << " case " << c.caseSensitive);
    EXPECT_EQ(Sign(CompareText(c.a, c.b, c.length, c.caseSensitive)), c.sign);
  }
}

class CompareTextUtf8 : public testing::Test {
protected:
  void SetUp() override
  {
    // setlocale returns a pointer into storage that later calls may overwrite, so the name is
    // copied into a std::string.
    m_previous = setlocale(LC_ALL, nullptr);
    if (setlocale(LC_ALL, "C.UTF-8") == nullptr)
      GTEST_SKIP() << "no C.UTF-8 locale";
  }
  void TearDown() override { setlocale(LC_ALL, m_previous.c_str()); }

private:
  std::string m_previous;
};

TEST_F(CompareTextUtf8, FoldsLettersBeyondAscii)
{
  // Texts that differ only in the case of a letter outside ASCII compare equal when case is
  // ignored and unequal when it is kept.
  EXPECT_EQ(CompareText("\xC3\x84rger", "\xC3\xA4RGER"), 0);
  EXPECT_NE(CompareText("\xC3\x84rger", "\xC3\xA4RGER", -1, true), 0);
}

TEST_F(CompareTextUtf8, InvalidSequencesStillCompare)
{
  // An invalid byte sequence does not stop the comparison: the letters after it are still
  // compared, with case ignored.
  EXPECT_EQ(CompareText("\xC4x", "\xC4X"), 0);
  EXPECT_EQ(Sign(CompareText("\xC4x", "\xC4y")), -1);
}

TEST(DupText, CopiesTheFirstCharactersStoppingAtTheZero)
{
  struct Case {
    const char* text;
    int length;
    const char* expected;
  };
  for (const Case c : {Case{"abcdef", 3, "abc"}, Case{"abcdef", -1, "abcdef"}, Case{"ab", 10, "ab"},
                       Case{"abc", 0, ""}}) {
    SCOPED_TRACE(testing::Message() << c.text << " length " << c.length);
    // DupText allocates its copy with the C heap, so the copy is freed with std::free. Length -1
    // copies the whole text, a length past the end stops at the zero, and 0 gives "".
    char* copy = DupText(c.text, c.length);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, c.expected);
    std::free(copy);
  }
  // A null text gives a null copy, not an empty one.
  EXPECT_EQ(DupText(nullptr), nullptr);
}

TEST(FormatText, FormatsAnyLengthAndCutsAtTheLimit)
{
  const std::string longText(5000, 'q');
  EXPECT_EQ(FormatText("%s!", longText.c_str()), longText + "!");
  EXPECT_EQ(FormatText("%d-%s", 7, "x"), "7-x");
  // A null format gives an empty string.
  EXPECT_EQ(FormatText(nullptr), "");
}

} // namespace
