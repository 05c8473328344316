/*
 * Checks the error-text calls: a text stored with SetErrorText is read back through its own code,
 * the current code and -2, and is cut to 999 characters. A system code gives its standard text,
 * codes with no text give "Unknown error", and HSaveError puts the caller's code back when its
 * scope ends.
 */
#include "support/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

TEST(ErrorText, StoredTextComesBackThroughItsCodeAndTheCurrentCode)
{
  SetErrorText("Invalid source datum index %d", 7);
  EXPECT_EQ(LastErrorCode(), kErrStoredText);
  EXPECT_STREQ(ErrorText(kErrStoredText), "Invalid source datum index 7");
  EXPECT_STREQ(ErrorText(kErrCurrent), "Invalid source datum index 7");
  EXPECT_STREQ(ErrorText(-2), "Invalid source datum index 7");
}

TEST(ErrorText, StoredTextIsCutAt999Characters)
{
  const std::string longText(1500, 'x');
  SetErrorText("%s", longText.c_str());
  EXPECT_EQ(std::string(ErrorText(kErrStoredText)), longText.substr(0, 999));
}

TEST(ErrorText, SystemCodeGivesTheSystemText)
{
  // Clearing both the code and errno first means the text checked below can only come from the
  // failed fopen.
  SetLastErrorCode(0);
  errno = 0;
  ASSERT_EQ(std::fopen("/nonexistent-dir/x", "r"), nullptr);
  SetLastErrorCode(errno);
  EXPECT_STREQ(ErrorText(kErrCurrent), "No such file or directory");
  EXPECT_STREQ(ErrorText(ENOENT), "No such file or directory");
}

TEST(ErrorText, CodesWithoutATextAreUnknown)
{
  for (int code : {20002, 20022, 30000, -5, 19999})
    EXPECT_STREQ(ErrorText(code), "Unknown error") << code;
}

TEST(SaveError, RestoresTheCallersCode)
{
  SetLastErrorCode(ENOENT);
  {
    // SetErrorText inside the scope changes the current code; leaving the scope must bring ENOENT
    // back.
    HSaveError keep;
    SetErrorText("inner");
  }
  EXPECT_EQ(LastErrorCode(), ENOENT);
}

} // namespace
