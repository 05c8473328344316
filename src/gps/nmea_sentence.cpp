#include "nmea_sentence.h"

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

} // namespace

NMEASentence::NMEASentence(const char* line)
{
  const size_t length = strnlen(line, kMaxChars);
  memcpy(m_text, line, length);
  m_text[length] = 0;
  char* star = static_cast<char*>(memchr(m_text, '*', length));
  char* const end = star != nullptr ? star : m_text + length;
  m_computed = XorOf(m_text + 1, end);
  if (star != nullptr)
    ReadChecksum(star);
  // Fields are short: a plain loop beats a library search per field.
  for (char* p = m_text; p < end; ++p) {
    if (*p == ',') {
      *p = 0;
      m_fields[m_count++] = p + 1;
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
