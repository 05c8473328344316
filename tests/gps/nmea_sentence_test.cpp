/*
 * Tests NMEASentence against a reference reading, made character by character, of what each line
 * should give. ReadPlainly cuts the line at its first zero and at kMaxChars, XORs the characters
 * between the first one and the star, takes two hex digits after the star when both are present,
 * and splits the data part into fields after each comma. ExpectReadAsPlainly builds the sentence
 * two ways, from the C string and from the string with its full length, and checks both against
 * that reading. The tests feed it real sentences, every length around kBlock with a comma or star
 * at each place, and seeded random lines.
 */
#include "gps/nmea_sentence.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// What a sentence should give, read the plain way: character by character.
struct Expected {
  std::vector<std::string> fields;
  bool hasChecksum = false;
  unsigned char computed = 0;
  unsigned char received = 0;
};

// Letters a-f and A-F in either case give 10 to 15; any other character is taken as its offset
// from '0'.
unsigned HexValue(char c)
{
  if (c >= 'a' && c <= 'f')
    return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F')
    return static_cast<unsigned>(c - 'A' + 10);
  return static_cast<unsigned>(static_cast<unsigned char>(c) - '0');
}

Expected ReadPlainly(std::string line)
{
  // The zero is cut before the length limit, so "$A\0B" reads as "$A" even when the sentence is
  // given the full size.
  line = line.substr(0, line.find('\0')).substr(0, NMEASentence::kMaxChars);
  Expected expected;
  const size_t star = line.find('*');
  const std::string data = line.substr(0, star);
  // The count starts at 1 to skip the leading character, and stops before any star; for "$GPVTG,*"
  // this is the XOR of "GPVTG,".
  for (size_t i = 1; i < data.size(); ++i)
    expected.computed ^= static_cast<unsigned char>(data[i]);
  if (star != std::string::npos) {
    expected.hasChecksum = true;
    // Both digits must lie inside the line: "$GPVTG,*4" has a checksum with received 0.
    if (star + 2 < line.size())
      expected.received = static_cast<unsigned char>(16 * HexValue(line[star + 1]) +
                                                     HexValue(line[star + 2]));
  }
  // The part before the first comma is not a field. Each comma opens one that runs to the next
  // comma or the end: "$GPVTG,*" gives one empty field.
  size_t comma = data.find(',');
  while (comma != std::string::npos) {
    const size_t next = data.find(',', comma + 1);
    expected.fields.push_back(data.substr(comma + 1, next - comma - 1));
    comma = next;
  }
  return expected;
}

void ExpectSentenceAsExpected(const NMEASentence& sentence, const Expected& expected)
{
  EXPECT_EQ(sentence.HasChecksum(), expected.hasChecksum);
  EXPECT_EQ(sentence.Computed(), expected.computed);
  EXPECT_EQ(sentence.Received(), expected.received);
  // An assertion, so that the loop below never indexes past expected.fields.
  ASSERT_EQ(sentence.Count(), static_cast<int>(expected.fields.size()));
  for (int n = 1; n <= sentence.Count(); ++n)
    EXPECT_EQ(sentence[n], expected.fields[static_cast<size_t>(n - 1)]) << "field " << n;
  // The index one past the last field must give an empty string.
  EXPECT_STREQ(sentence[sentence.Count() + 1], "");
}

// Read up to its zero, and with the length a line reader gives, which counts any zero inside.
void ExpectReadAsPlainly(const std::string& line)
{
  SCOPED_TRACE("line \"" + line + "\"");
  const Expected expected = ReadPlainly(line);
  ExpectSentenceAsExpected(NMEASentence(line.c_str()), expected);
  ExpectSentenceAsExpected(NMEASentence(line.c_str(), line.size()), expected);
}

TEST(NMEASentenceTest, ReadsRealSentences)
{
  for (const char* line : {
           "$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76",
           "$GNGSA,A,3,29,20,18,16,51,13,44,26,,,,,0.99,0.54,0.83,1*0e",
           "$GPGSV,3,1,11,02,60,219,42,04,12,263,25,05,22,138,29,06,17,309,27,1*62",
           "$GPRMC,,V,,,,,,,,,,N*53",
           "$GPGGA,123519",
           "$GPVTG,*",
           "$GPVTG,*4",
       })
    ExpectReadAsPlainly(line);
}

// Every length around the block size, with commas and the star at every place in the last
// blocks, where the line's end makes the reading of its last block differ.
TEST(NMEASentenceTest, EveryEndOfALineAroundTheBlocks)
{
  // Length 0 gives an empty line, and from 1 up the line starts with '$' followed by 'A's.
  for (size_t length = 0; length <= 3 * NMEASentence::kBlock + 1; ++length) {
    std::string line = "$" + std::string(length, 'A');
    line.resize(length);
    for (size_t i = 2; i < length; i += 3)
      line[i] = ',';
    ExpectReadAsPlainly(line);
    // The star also replaces the '$' at position 0.
    for (size_t star = 0; star < length; ++star) {
      std::string starred = line;
      starred[star] = '*';
      ExpectReadAsPlainly(starred);
    }
  }
}

TEST(NMEASentenceTest, RandomLinesOfSentenceCharacters)
{
  // sizeof less one drops only the literal's terminator, so the explicit zero can be drawn and
  // lines can hold a zero inside; the repeated commas and stars are drawn more often.
  static constexpr char kCharacters[] = "$GPSV,,,**0123456789AFaf.E\0";
  // The fixed seed gives the same lines on every run.
  std::mt19937 random(12);
  for (int i = 0; i < 3000; ++i) {
    std::string line(random() % 300, ' ');
    for (char& c : line)
      c = kCharacters[random() % (sizeof kCharacters - 1)];
    ExpectReadAsPlainly(line);
  }
}

} // namespace
