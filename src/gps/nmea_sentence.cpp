#include "nmea_sentence.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
// TRACKEL_NO_SSE2 builds the word-at-a-time form on x86-64 too, so that its tests run there.
#if defined(__SSE2__) && !defined(TRACKEL_NO_SSE2)
#define TRACKEL_SSE2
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
#ifdef TRACKEL_SSE2
using Block = __m128i;

Block LoadBlock(const char* at)
{
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

void StoreBlock(char* at, Block block)
{
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), block);
}

Block XorBlocks(Block a, Block b)
{
  return _mm_xor_si128(a, b);
}

// Bit k set where byte k of the block is c.
uint64_t BitsOf(Block block, char c)
{
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
}

// The block with its commas turned into zeros.
Block ClearCommas(Block block)
{
  return _mm_andnot_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(',')), block);
}

// Byte masks: a load at kMasks + 32 - n keeps the first n bytes of a block, at kMasks + 16 - n
// drops them.
alignas(16) constexpr char kMasks[48] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                         0,  0,  0,  0,  0,  -1, -1, -1, -1, -1, -1,
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

Block KeepFirst(Block block, size_t count)
{
  return _mm_and_si128(block, LoadBlock(kMasks + 32 - count));
}

Block DropFirst(Block block, size_t count)
{
  return _mm_and_si128(block, LoadBlock(kMasks + 16 - count));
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

void StoreBlock(char* at, Block word)
{
  memcpy(at, &word, sizeof word);
}

Block XorBlocks(Block a, Block b)
{
  return a ^ b;
}

// The word with its bytes from count on cleared.
Block KeepFirst(Block word, size_t count)
{
  static_assert(std::endian::native == std::endian::little);
  return count == 0 ? 0 : word & (~uint64_t{0} >> (64 - 8 * count));
}

// The word with its first count bytes cleared.
Block DropFirst(Block word, size_t count)
{
  return count == sizeof word ? 0 : word & (~uint64_t{0} << (8 * count));
}

// The top bit of each byte of the word that is c.
uint64_t TopBitsOf(Block word, char c)
{
  constexpr uint64_t kEach = 0x0101010101010101ULL;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const uint64_t x = word ^ (kEach * static_cast<unsigned char>(c)); // a byte of c becomes 0
  return ~(((x & kLow7) + kLow7) | x) & ~kLow7;
}

// The word with its commas turned into zeros.
Block ClearCommas(Block word)
{
  return word & ~((TopBitsOf(word, ',') >> 7) * 0xFF);
}

// Bit k set where byte k of the word, as it lies in memory, is c.
uint64_t BitsOf(Block word, char c)
{
  static_assert(std::endian::native == std::endian::little);
  const uint64_t high = TopBitsOf(word, c);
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

uint64_t CommaBits(Block block)
{
  return BitsOf(block, ',');
}

uint64_t StarBits(Block block)
{
  return BitsOf(block, '*');
}

uint64_t ZeroBits(Block block)
{
  return BitsOf(block, 0);
}

// A block of the line from at, of which size characters remain: when they are fewer than a
// block (a line shorter than one), zero-padded.
Block LoadSome(const char* at, size_t size)
{
  if (size >= sizeof(Block))
    return LoadBlock(at);
  char some[sizeof(Block)] = {};
  memcpy(some, at, size);
  return LoadBlock(some);
}

} // namespace

NMEASentence::NMEASentence(const char* line) : NMEASentence(line, strnlen(line, kMaxChars)) {}

NMEASentence::NMEASentence(const char* line, size_t length)
{
  length = std::min(length, kMaxChars);
  const size_t end = SplitFields(line, length);
  m_text[end] = 0;
  if (end < length && line[end] == '*')
    ReadChecksum(line + end, length - end);
}

// One pass over the line, a block at a time, copies it, computes the checksum, finds the '*' and
// cuts the fields at their commas: fields are short, and a test per character (or a pass per
// task) costs more than the rest of a sentence's reading. Blocks are read from the line itself,
// which was written long before: a read of the copy just stored would wait for the store.
// Returns where the data ends: at the first '*' or zero (a line of binary data may hold one
// before the length its reader gave), else at length.
size_t NMEASentence::SplitFields(const char* line, size_t length)
{
  int count = 0;
  char* const text = m_text;
  Block sum{};
  for (size_t at = 0; at < length; at += sizeof(Block)) {
    // Near the end the block is the line's last one, whose first characters were taken
    // already: no block is read past the end of the line's memory.
    const size_t start =
        at + sizeof(Block) <= length || length < sizeof(Block) ? at : length - sizeof(Block);
    const size_t taken = at - start;
    Block block = start == at ? LoadSome(line + at, length - at) : LoadBlock(line + start);
    // The copy has zeros for commas: each field's text ends where it should.
    StoreBlock(text + start, ClearCommas(block));
    const uint64_t fresh = ~uint64_t{0} << taken;
    uint64_t commas = CommaBits(block) & fresh;
    block = DropFirst(block, taken);
    const uint64_t stops = (StarBits(block) | ZeroBits(block)) & fresh;
    size_t end = length;
    if (stops != 0) {
      const auto stop = static_cast<size_t>(std::countr_zero(stops));
      block = KeepFirst(block, stop);
      commas &= (uint64_t{1} << stop) - 1;
      end = std::min(length, start + stop);
    }
    sum = XorBlocks(sum, block);
    for (; commas != 0; commas &= commas - 1)
      m_fieldStarts[count++] = static_cast<uint16_t>(start + std::countr_zero(commas) + 1);
    if (end < length) {
      length = end;
      break;
    }
  }
  m_count = count;
  // The '$' is not part of the checksum.
  const char first = length > 0 ? line[0] : 0;
  m_computed = static_cast<unsigned char>(FoldBytes(sum) ^ static_cast<unsigned char>(first));
  return length;
}

// The '*' and what follows it, within the characters kept.
void NMEASentence::ReadChecksum(const char* star, size_t size)
{
  m_hasChecksum = true;
  if (size >= 3 && star[1] != 0 && star[2] != 0)
    m_received = static_cast<unsigned char>(16 * HexDigit(star[1]) + HexDigit(star[2]));
}
