#include "nmea_sentence.h"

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

} // namespace

// One pass over the line: copy, checksum and field split together, up to the first '*'.
NMEASentence::NMEASentence(const char* line)
{
  size_t i = 0;
  if (line[0] != 0)
    m_text[i++] = line[0]; // '$': neither checksummed nor a field separator
  unsigned char sum = 0;
  for (; i < kMaxChars && line[i] != 0 && line[i] != '*'; ++i) {
    const char c = line[i];
    sum ^= static_cast<unsigned char>(c);
    if (c == ',') {
      m_text[i] = 0;
      m_fields[m_count++] = m_text + i + 1;
    } else {
      m_text[i] = c;
    }
  }
  m_computed = sum;
  char* const end = m_text + i;
  // The checksum characters, as far as they lie within the characters kept.
  for (; i < kMaxChars && line[i] != 0; ++i)
    m_text[i] = line[i];
  m_text[i] = 0;
  if (*end == '*')
    ReadChecksum(end);
}

// The checksum characters must lie within the 260 kept; the copy ends there.
void NMEASentence::ReadChecksum(char* star)
{
  m_hasChecksum = true;
  if (star[1] != 0 && star[2] != 0)
    m_received = static_cast<unsigned char>(16 * HexDigit(star[1]) + HexDigit(star[2]));
  *star = 0;
}
