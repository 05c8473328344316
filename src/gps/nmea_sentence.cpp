#include "nmea_sentence.h"

#include <bit>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// XOR of the eight bytes of word.
unsigned char FoldWord(uint64_t word)
{
  word ^= word >> 32;
  word ^= word >> 16;
  word ^= word >> 8;
  return static_cast<unsigned char>(word);
}

// A block of the text: sixteen bytes where SSE2 is at hand (every x86-64), else eight in a word.
#ifdef __SSE2__
using Block = __m128i;

Block LoadBlock(const char* at)
{
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

Block XorBlocks(Block a, Block b)
{
  return _mm_xor_si128(a, b);
}

// Bit k set where byte k of the block is a comma.
uint64_t CommaBits(Block block)
{
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(','))));
}

unsigned char FoldBytes(Block block)
{
  uint64_t halves[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), block);
  return FoldWord(halves[0] ^ halves[1]);
}
#else
using Block = uint64_t;

Block LoadBlock(const char* at)
{
  uint64_t word;
  memcpy(&word, at, sizeof word);
  return word;
}

Block XorBlocks(Block a, Block b)
{
  return a ^ b;
}

// Bit k set where byte k of the word, as it lies in memory, is a comma.
uint64_t CommaBits(Block word)
{
  static_assert(std::endian::native == std::endian::little);
  constexpr uint64_t kCommas = 0x2C2C2C2C2C2C2C2CULL;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const uint64_t x = word ^ kCommas; // a comma byte becomes 0
  const uint64_t high = ~(((x & kLow7) + kLow7) | x) & ~kLow7; // top bit of each comma byte
  uint64_t bits = 0;
  for (uint64_t rest = high; rest != 0; rest &= rest - 1)
    bits |= uint64_t{1} << (std::countr_zero(rest) / 8);
  return bits;
}

unsigned char FoldBytes(Block word)
{
  return FoldWord(word);
}
#endif

static_assert(sizeof(Block) <= NMEASentence::kBlock);

} // namespace

NMEASentence::NMEASentence(const char* line)
{
  const size_t length = strnlen(line, kMaxChars);
  memcpy(m_text, line, length);
  memset(m_text + length, 0, kBlock + 1); // the end, and the rest of the last block read
  char* star = static_cast<char*>(memchr(m_text, '*', length));
  char* const end = star != nullptr ? star : m_text + length;
  if (star != nullptr)
    ReadChecksum(star, m_text + length);
  SplitFields(static_cast<size_t>(end - m_text));
}

// One pass over the data, a block at a time, both computes the checksum and cuts the fields at
// their commas: fields are short, and a test per character costs more than the rest of a
// sentence's reading. Everything from size on is zero, so it adds nothing to the XOR.
void NMEASentence::SplitFields(size_t size)
{
  const char first = m_text[0];
  // The count in a local: a store of a char may alias any member, which would be reloaded.
  int count = 0;
  char* const text = m_text;
  Block sum{};
  for (size_t at = 0; at < size; at += sizeof(Block)) {
    const Block block = LoadBlock(text + at);
    sum = XorBlocks(sum, block);
    for (uint64_t commas = CommaBits(block); commas != 0; commas &= commas - 1) {
      const size_t comma = at + static_cast<size_t>(std::countr_zero(commas));
      text[comma] = 0;
      m_fieldStarts[count++] = static_cast<uint16_t>(comma + 1);
    }
  }
  m_count = count;
  // The '$' is not part of the checksum.
  m_computed = static_cast<unsigned char>(FoldBytes(sum) ^ static_cast<unsigned char>(first));
}

// The checksum characters must lie within the 260 kept; the copy ends there. The star and what
// follows it are cleared, so the data ends at the star.
void NMEASentence::ReadChecksum(char* star, char* end)
{
  m_hasChecksum = true;
  if (star[1] != 0 && star[2] != 0)
    m_received = static_cast<unsigned char>(16 * HexDigit(star[1]) + HexDigit(star[2]));
  memset(star, 0, static_cast<size_t>(end - star));
}
