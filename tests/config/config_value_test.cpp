/*
 * Tests how a settings item stores and converts values: a typed read of a missing item creates it
 * with that type and the default, reads of another width or class convert without changing the
 * stored type, text is parsed as a real or as an integer literal, and string or data reads of
 * another type replace the value with the default. Data values are raw bytes, read little-endian
 * when taken as integers.
 */
#include "config/config_item.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class ConfigValue : public testing::Test {
protected:
  ~ConfigValue() override { DestroyTreeConfig(m_tree); }

  // A null default means a missing item is not created; at most 64 bytes are copied.
  std::vector<std::uint8_t> Data(const char* path)
  {
    std::vector<std::uint8_t> bytes(64);
    m_root->GetData(path, bytes.data(), nullptr, bytes.size());
    return bytes;
  }

  HTreeConfig* m_tree = CreateTreeConfig();
  HConfigItem* m_root = m_tree->Root();
};

TEST_F(ConfigValue, AMissingItemIsCreatedWithTheTypeOfTheRead)
{
  struct Case {
    const char* name;
    std::function<void(HConfigItem*)> read;
    int type;
  };
  // The expected types show how each read stores its default: GetBool as an int, GetUInt as a
  // double word, GetInt64 as data.
  const Case cases[] = {
    {"GetByte", [](HConfigItem* i) { EXPECT_EQ(i->GetByte("v", 200), 200); }, hvByte},
    {"GetChar", [](HConfigItem* i) { EXPECT_EQ(i->GetChar("v", -5), -5); }, hvChar},
    {"GetWord", [](HConfigItem* i) { EXPECT_EQ(i->GetWord("v", 60000), 60000); }, hvWord},
    {"GetUInt", [](HConfigItem* i) { EXPECT_EQ(i->GetUInt("v", 4000000000u), 4000000000u); }, hvDWord},
    {"GetDWord", [](HConfigItem* i) { EXPECT_EQ(i->GetDWord("v", 7u), 7u); }, hvDWord},
    {"GetInt", [](HConfigItem* i) { EXPECT_EQ(i->GetInt("v", -7), -7); }, hvInt},
    {"GetBool", [](HConfigItem* i) { EXPECT_TRUE(i->GetBool("v", true)); }, hvInt},
    {"GetFloat", [](HConfigItem* i) { EXPECT_EQ(i->GetFloat("v", 1.5f), 1.5f); }, hvFloat},
    {"GetDouble", [](HConfigItem* i) { EXPECT_EQ(i->GetDouble("v", 2.25), 2.25); }, hvDouble},
    {"GetString", [](HConfigItem* i) { EXPECT_STREQ(i->GetString("v", "abc"), "abc"); }, hvString},
    {"GetInt64", [](HConfigItem* i) { EXPECT_EQ(i->GetInt64("v", -5), -5); }, hvData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared first, so v is missing when the case reads it.
    m_root->ClearItems();
    c.read(m_root);
    ASSERT_NE(m_root->FindItem("v"), nullptr);
    EXPECT_EQ(m_root->FindItem("v")->ValueType(), c.type);
    c.read(m_root); // the second read finds the stored default
  }
}

TEST_F(ConfigValue, BooleansAreStoredAsZeroOrOneAndReadAsNonZero)
{
  EXPECT_TRUE(m_root->SetBool("b", true));
  // true is stored as the int 1.
  EXPECT_EQ(m_root->GetInt("b", 9), 1);
  EXPECT_EQ(m_root->FindItem("b")->ValueType(), hvInt);
  m_root->SetInt("two", 2);
  EXPECT_TRUE(m_root->GetBool("two", false));
  m_root->SetInt("zero", 0);
  EXPECT_FALSE(m_root->GetBool("zero", true));
  EXPECT_EQ(m_root->GetInt("missing", 0), 0);
  // A missing bool with default true is created as the int 1, which GetInt then reads.
  EXPECT_TRUE(m_root->GetBool("missingTrue", true));
  EXPECT_EQ(m_root->GetInt("missingTrue", 5), 1);
}

TEST_F(ConfigValue, IntegersOfAnyWidthAreReadDirectlyAsTheirWidenedValue)
{
  m_root->SetByte("byte", 200);
  m_root->SetChar("char", -1);
  m_root->SetWord("word", 0xFFFE);
  m_root->SetUInt("dword", 0xFFFFFFF0u);
  EXPECT_EQ(m_root->GetInt("byte", 0), 200);
  EXPECT_EQ(m_root->GetInt("char", 0), -1);
  // The char -1 is sign-extended, so it reads as 0xFFFFFFFF when unsigned.
  EXPECT_EQ(m_root->GetUInt("char", 0), 0xFFFFFFFFu);
  EXPECT_EQ(m_root->GetInt("word", 0), 0xFFFE);
  // 0xFFFE narrowed to a signed char gives -2.
  EXPECT_EQ(m_root->GetChar("word", 0), -2);
  EXPECT_EQ(m_root->GetByte("dword", 0), 0xF0);
  // 0xFFFFFFF0 read as a signed int gives -16, and the byte read keeps only its low 0xF0.
  EXPECT_EQ(m_root->GetInt("dword", 0), -16);
  EXPECT_EQ(m_root->FindItem("byte")->ValueType(), hvByte);
}

TEST_F(ConfigValue, RealsOfEitherWidthAreReadDirectly)
{
  EXPECT_EQ(m_root->SetFloat("f", 1.5f), 1.5f);
  EXPECT_EQ(m_root->GetFloat("f", 0), 1.5f);
  EXPECT_EQ(m_root->GetDouble("f", 0), 1.5);
  m_root->SetDouble("d", 0.1);
  EXPECT_EQ(m_root->GetDouble("d", 0), 0.1);
  // 1.5 widens to double exactly, and the double 0.1 narrowed to float equals 0.1f.
  EXPECT_EQ(m_root->GetFloat("d", 0), 0.1f);
  EXPECT_EQ(m_root->FindItem("f")->ValueType(), hvFloat);
}

TEST_F(ConfigValue, ValuesOfAnotherClassAreConvertedWithoutChangingTheItem)
{
  m_root->SetInt("minusOne", -1);
  m_root->SetDouble("real", 3.99);
  m_root->SetDouble("negative", -3.99);
  m_root->SetDouble("big", 300.7);
  m_root->OpenItem("none");
  const std::uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56};
  m_root->SetData("data", bytes, sizeof bytes);
  m_root->SetData("short", bytes, 2);

  // The int -1 reads as 4294967295.0, its bits taken as unsigned.
  EXPECT_EQ(m_root->GetDouble("minusOne", 0), 4294967295.0);
  // Reals are cut toward zero: 3.99 gives 3, -3.99 gives -3, and 300.7 read as a byte gives 300 &
  // 0xFF, which is 44.
  EXPECT_EQ(m_root->GetInt("real", 0), 3);
  EXPECT_EQ(m_root->GetInt("negative", 0), -3);
  EXPECT_EQ(m_root->GetByte("big", 0), 300 & 0xFF);
  // An item without a value reads as 0, not as the default.
  EXPECT_EQ(m_root->GetInt("none", 5), 0);
  EXPECT_EQ(m_root->GetDouble("none", 5), 0);
  // The bytes 34 12 78 56 read little-endian: 0x34 as a byte, 0x1234 as a word, 0x56781234 as an
  // int.
  EXPECT_EQ(m_root->GetByte("data", 0), 0x34);
  EXPECT_EQ(m_root->GetWord("data", 0), 0x1234);
  EXPECT_EQ(m_root->GetInt("data", 0), 0x56781234);
  // Two bytes are enough for a word.
  EXPECT_EQ(m_root->GetWord("short", 9), 0x1234);
  EXPECT_EQ(m_root->GetInt("short", 9), 0); // shorter than the width asked for
  EXPECT_EQ(m_root->GetFloat("short", 9), 0);

  EXPECT_EQ(m_root->FindItem("minusOne")->ValueType(), hvInt);
  EXPECT_EQ(m_root->FindItem("real")->ValueType(), hvDouble);
  EXPECT_EQ(m_root->FindItem("data")->ValueType(), hvData);
  EXPECT_EQ(m_root->FindItem("none")->ValueType(), hvNone);
}

TEST_F(ConfigValue, DataReadsAsARealWhenLongEnough)
{
  const double value = -2.5;
  std::uint8_t bytes[8];
  memcpy(bytes, &value, sizeof value);
  m_root->SetData("double", bytes, 8);
  // Data of 8 bytes reads as a double and of 4 bytes as a float; 4 bytes read as a double give 0,
  // not the default 7.
  EXPECT_EQ(m_root->GetDouble("double", 0), -2.5);
  const float single = 1.25f;
  memcpy(bytes, &single, sizeof single);
  m_root->SetData("single", bytes, 4);
  EXPECT_EQ(m_root->GetFloat("single", 0), 1.25f);
  EXPECT_EQ(m_root->GetDouble("single", 7), 0);
}

TEST_F(ConfigValue, TextReadsAsALeadingDecimalRealAndStaysText)
{
  // Only a leading decimal number counts: leading blanks, a sign and an exponent are taken,
  // trailing text is dropped, and inf, nan or hex give 0.
  const std::pair<const char*, double> cases[] = {
    {"5.25", 5.25}, {"  -1.5e2xyz", -150}, {".5", 0.5}, {"7", 7}, {"+3.5", 3.5},
    {"abc", 0},     {"", 0},               {"inf", 0},  {"nan", 0}, {"0x10", 0},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    m_root->SetString("t", text);
    EXPECT_EQ(m_root->GetDouble("t", 4.9), expected);
    // The float read gives the same number cast to float.
    EXPECT_EQ(m_root->GetFloat("t", 4.9f), static_cast<float>(expected));
    EXPECT_EQ(m_root->FindItem("t")->ValueType(), hvString);
    EXPECT_STREQ(m_root->GetString("t", "x"), text);
  }
}

TEST_F(ConfigValue, TextReadsAsANumberLiteralForIntegerTypes)
{
  enum Read { kInt, kUInt, kByte, kChar, kWord, kBool };
  struct Case {
    const char* text;
    Read read;
    std::int64_t expected;
  };
  // Integer reads parse the text as a literal: 0x for hex, a leading 0 for octal, a b or h suffix
  // for binary or hex, a single quote for one character code and a double quote packing up to four
  // codes, the first highest. A minus gives 0 for UInt and Byte; leading or inner blanks, stray
  // characters and a decimal point give 0.
  const Case cases[] = {
    {"", kInt, 0},
    {"123", kInt, 123},
    {"-123", kInt, -123},
    {"-123", kUInt, 0}, // no sign for unsigned types
    {"-1", kChar, -1},
    {"-1", kByte, 0},
    {"-1", kBool, 1},
    {"0", kBool, 0},
    {"4294967295", kUInt, 4294967295},
    {"300", kByte, 300 & 0xFF},
    {"0x1F", kInt, 31},
    {"0X1f", kInt, 31},
    {"0x1b", kInt, 0x1B}, // the prefix wins over the suffix
    {"017", kInt, 15},
    {"0", kInt, 0},
    {"101b", kInt, 5},
    {"101B", kWord, 5},
    {"1Fh", kInt, 31},
    {"0ffH", kInt, 255},
    {"-10h", kInt, -16},
    {"'A", kInt, 65},
    {"'AB", kInt, 65},
    {"-'A", kInt, -65},
    {"\"AB", kInt, 0x4142},
    {"\"ABCDE", kInt, 0x41424344},
    {"\"AB", kWord, 0x4142},
    {"\"AB", kByte, 'A'},
    {"12  ", kInt, 12},   // trailing blanks are ignored
    {" 12", kInt, 0},     // leading ones are not
    {"12a", kInt, 130},   // a letter counts 10, whatever the base
    {"19b", kInt, 11},    // and so does a digit beyond the base
    {"1 2", kInt, 0},
    {"12_", kInt, 0},
    {"5.25", kInt, 0},
    {"5.25", kUInt, 0},
    {"5.25", kByte, 0},
    {"5.25", kChar, 0},
    {"5.25", kWord, 0},
    {"5.25", kBool, 0},
  };
  // Worked through: 12a gives 12*10+10 = 130; 19b is binary by its suffix, so 1*2+9 = 11; "ABCDE
  // keeps four codes, 0x41424344.
  for (const Case& c : cases) {
    // The trace shows the read as its enum number, from 0 for kInt to 5 for kBool.
    SCOPED_TRACE(std::string(c.text) + " as read " + std::to_string(c.read));
    m_root->SetString("t", c.text);
    std::int64_t value = 0;
    switch (c.read) {
    // The default 99 differs from every expected value, so a read falling back to it fails the
    // check.
    case kInt: value = m_root->GetInt("t", 99); break;
    case kUInt: value = m_root->GetUInt("t", 99); break;
    case kByte: value = m_root->GetByte("t", 99); break;
    case kChar: value = m_root->GetChar("t", 99); break;
    case kWord: value = m_root->GetWord("t", 99); break;
    case kBool: value = m_root->GetBool("t", true); break;
    }
    EXPECT_EQ(value, c.expected);
    // No integer read changes the item's text type.
    EXPECT_EQ(m_root->FindItem("t")->ValueType(), hvString);
  }
}

TEST_F(ConfigValue, ReadingTextFromANonTextItemMakesItTextHoldingTheDefault)
{
  m_root->SetInt("number", 5);
  // A string read of an int item replaces it with the default text, and the next read keeps abc.
  EXPECT_STREQ(m_root->GetString("number", "abc"), "abc");
  EXPECT_EQ(m_root->FindItem("number")->ValueType(), hvString);
  EXPECT_STREQ(m_root->GetString("number", "other"), "abc");

  m_root->SetData("data", "xyz", 3);
  EXPECT_STREQ(m_root->GetString("data", "def"), "def");
  EXPECT_EQ(m_root->FindItem("data")->ValueType(), hvString);

  // A null default stores empty text.
  EXPECT_STREQ(m_root->GetString("none", nullptr), "");
  EXPECT_EQ(m_root->FindItem("none")->ValueType(), hvString);
}

TEST_F(ConfigValue, SetStringReplacesAnyValueAndNoneStoresEmptyText)
{
  m_root->SetDouble("v", 1.5);
  EXPECT_STREQ(m_root->SetString("v", "text"), "text");
  EXPECT_EQ(m_root->FindItem("v")->ValueType(), hvString);
  // SetString with null stores empty text and returns it.
  EXPECT_STREQ(m_root->SetString("v", nullptr), "");
  EXPECT_STREQ(m_root->GetString("v", "x"), "");
  m_root->SetInt("v", 4);
  EXPECT_EQ(m_root->FindItem("v")->ValueType(), hvInt);
  EXPECT_EQ(m_root->GetInt("v", 0), 4);
}

TEST_F(ConfigValue, GetDataCopiesAtMostTheBufferAndCreatesOnlyWithADefault)
{
  char buffer[8] = {};
  // With a null default a missing item is neither created nor copied, and the result is null; with
  // a default the buffer itself is returned.
  EXPECT_EQ(m_root->GetData("missing", buffer, nullptr, sizeof buffer), nullptr);
  EXPECT_EQ(m_root->FindItem("missing"), nullptr);

  EXPECT_EQ(m_root->GetData("d", buffer, "hello", 5), buffer);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(m_root->FindItem("d")->ValueType(), hvData);

  char small[3] = {};
  // The 3-byte buffer gets the first 3 of the 5 stored bytes; the default other is ignored since d
  // exists.
  m_root->GetData("d", small, "other", 3);
  EXPECT_EQ(std::string(small, 3), "hel");
}

TEST_F(ConfigValue, GetDataOnANonDataItemMakesItDataHoldingTheDefault)
{
  m_root->SetInt("n", 7);
  char buffer[4] = {};
  // An int item read as data is replaced by the default bytes.
  m_root->GetData("n", buffer, "wxyz", 4);
  EXPECT_EQ(std::string(buffer, 4), "wxyz");
  EXPECT_EQ(m_root->FindItem("n")->ValueType(), hvData);
}

TEST_F(ConfigValue, SetDataStoresBytesAndAnEmptyStoreKeepsTheEarlierOnes)
{
  const char bytes[] = {'a', 0, 'b'};
  const void* stored = m_root->SetData("d", bytes, sizeof bytes);
  ASSERT_NE(stored, nullptr);
  // SetData returns its own copy, not the caller's buffer.
  EXPECT_NE(stored, static_cast<const void*>(bytes));
  EXPECT_EQ(memcmp(stored, bytes, sizeof bytes), 0);

  // A zero-length store keeps the earlier 3 bytes, as the read below shows.
  m_root->SetData("d", bytes, 0);
  char buffer[3] = {};
  m_root->GetData("d", buffer, nullptr, sizeof buffer);
  EXPECT_EQ(memcmp(buffer, bytes, sizeof bytes), 0);
}

TEST_F(ConfigValue, Int64IsEightLittleEndianDataBytes)
{
  // 0x0102030405060708 is stored lowest byte first, giving the bytes 8 down to 1.
  EXPECT_EQ(m_root->SetInt64("q", 0x0102030405060708), 0x0102030405060708);
  EXPECT_EQ(m_root->FindItem("q")->ValueType(), hvData);
  EXPECT_EQ(m_root->GetInt64("q", 0), 0x0102030405060708);
  std::vector<std::uint8_t> bytes = Data("q");
  // Only the first 8 of the 64 bytes read are compared.
  bytes.resize(8);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
}

} // namespace
