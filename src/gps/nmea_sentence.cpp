#include "nmea_sentence.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// A checksum is a hexadecimal number: digits of either case. Anything else gives a value that
// no checksum matches except by coincidence.
unsigned HexDigit(char c)
{
  const auto code = static_cast<unsigned char>(c);
  if (c >= 'A' && c <= 'F')
    return code - 'A' + 10u;
  if (c >= 'a' && c <= 'f')
    return code - 'a' + 10u;
  return code - '0';
}

// XOR of the bytes in [begin, end), eight at a time: the XOR of the words' bytes is the same.
unsigned char XorOf(const char* begin, const char* end)
{
  uint64_t words = 0;
  for (; end - begin >= 8; begin += 8) {
    uint64_t word;
    memcpy(&word, begin, sizeof word);
    words ^= word;
  }
  unsigned char result = 0;
  for (; begin < end; ++begin)
    result ^= static_cast<unsigned char>(*begin);
  for (int shift = 0; shift < 64; shift += 8)
    result ^= static_cast<unsigned char>(words >> shift);
  return result;
}

// The top bit of every byte of word that is a comma, as the word lies in memory: byte k of the
// text is bits 8k to 8k+7 on a little-endian machine.
uint64_t CommaBytes(uint64_t word)
{
  static_assert(std::endian::native == std::endian::little);
  constexpr uint64_t kCommas = 0x2C2C2C2C2C2C2C2CULL;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const uint64_t x = word ^ kCommas; // a comma byte becomes 0
  return ~(((x & kLow7) + kLow7) | x) & ~kLow7;
}

} // namespace

NMEASentence::NMEASentence(const char* line)
{
  const size_t length = strnlen(line, kMaxChars);
  memcpy(m_text, line, length);
  memset(m_text + length, 0, kWord + 1); // the end, and the rest of the last word read
  char* star = static_cast<char*>(memchr(m_text, '*', length));
  char* const end = star != nullptr ? star : m_text + length;
  m_computed = XorOf(m_text + 1, end);
  SplitFields(static_cast<size_t>(end - m_text));
  if (star != nullptr)
    ReadChecksum(star);
}

// Cuts the first size characters at their commas, eight characters at a time: fields are
// short, and a test per character costs more than the rest of a sentence's reading.
void NMEASentence::SplitFields(size_t size)
{
  for (size_t at = 0; at < size; at += kWord) {
    uint64_t word;
    memcpy(&word, m_text + at, kWord);
    for (uint64_t commas = CommaBytes(word); commas != 0; commas &= commas - 1) {
      const size_t comma = at + static_cast<size_t>(std::countr_zero(commas)) / 8;
      if (comma >= size)
        return;
      m_text[comma] = 0;
      m_fields[m_count++] = m_text + comma + 1;
    }
  }
}

// The checksum characters must lie within the 260 kept; the copy ends there.
void NMEASentence::ReadChecksum(char* star)
{
  m_hasChecksum = true;
  if (star[1] != 0 && star[2] != 0)
    m_received = static_cast<unsigned char>(16 * HexDigit(star[1]) + HexDigit(star[2]));
  *star = 0;
}
