#include "log_line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kChunkBytes = 1 << 16;

// Lines are searched a block of 16 bytes at a time; the buffer has a block of room after its
// last byte, so a search may read up to 15 bytes past the end of what it searches.
constexpr size_t kSearchBlock = 16;

// The first CR or LF in [text, text + size), or text + size.
const char* LineEnd(const char* text, size_t size)
{
#ifdef __SSE2__
  // One pass for both ends: lines are short, and two library searches per line cost more.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (size_t at = 0; at < size; at += kSearchBlock) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const auto ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr))));
    if (ends != 0)
      return text + std::min(size, at + static_cast<size_t>(std::countr_zero(ends)));
  }
  return text + size;
#else
  const auto* lf = static_cast<const char*>(memchr(text, '\n', size));
  const size_t beforeLf = lf != nullptr ? static_cast<size_t>(lf - text) : size;
  const auto* cr = static_cast<const char*>(memchr(text, '\r', beforeLf));
  return cr != nullptr ? cr : text + beforeLf;
#endif
}

char AsciiOrQuestionMark(unsigned unit)
{
  return unit < 0x80 ? static_cast<char>(unit) : '?';
}

} // namespace

LogLineReader::LogLineReader(FILE* file)
    : m_file(file), m_raw(kChunkBytes), m_text(kChunkBytes + kSearchBlock)
{
}

const char* LogLineReader::Next()
{
  SkipLfAfterCr();
  size_t length = 0;
  bool gotAny = false;
  while (length < kMaxLineChars) {
    if (m_pos == m_end && !Fill())
      break;
    gotAny = true;
    char* start = m_text.data() + m_pos;
    const size_t available = std::min(m_end - m_pos, kMaxLineChars - length);
    const char* end = LineEnd(start, available);
    const auto taken = static_cast<size_t>(end - start);
    m_pos += taken;
    const bool ended = taken < available;
    if (ended) {
      m_afterCr = start[taken] == '\r';
      ++m_pos;
    }
    // A whole line within the chunk is handed out where it lies.
    if (length == 0 && ended) {
      start[taken] = 0;
      m_length = taken;
      return start;
    }
    memcpy(m_line + length, start, taken);
    length += taken;
    if (ended)
      break;
  }
  m_line[length] = 0;
  m_length = length;
  return gotAny ? m_line : nullptr;
}

// The LF of a CR LF pair, which may begin the next chunk, ends no line of its own: the lines
// read are the file's lines.
void LogLineReader::SkipLfAfterCr()
{
  if (m_afterCr && (m_pos < m_end || Fill()) && m_text[m_pos] == '\n')
    ++m_pos;
  m_afterCr = false;
}

// Reads and decodes the next chunk of the file into m_text; false at its end or on an error.
bool LogLineReader::Fill()
{
  // After the first chunk, bytes go straight where lines are cut.
  if (m_started && m_encoding == Encoding::Bytes) {
    m_pos = 0;
    m_end = fread(m_text.data(), 1, kChunkBytes, m_file);
    return m_end > 0;
  }
  const size_t got = fread(m_raw.data() + m_rawKept, 1, kChunkBytes - m_rawKept, m_file);
  if (got == 0)
    return false;
  const size_t bytes = m_rawKept + got;
  const size_t first = m_started ? 0 : SkipByteOrderMark(bytes);
  m_started = true;
  m_pos = 0;
  if (m_encoding == Encoding::Bytes) {
    memcpy(m_text.data(), m_raw.data() + first, bytes - first);
    m_end = bytes - first;
  } else {
    DecodeUtf16(first, bytes);
  }
  return m_end > 0 || Fill();
}

// Sets the encoding from the mark at the start of the file; the mark's size.
size_t LogLineReader::SkipByteOrderMark(size_t bytes)
{
  static constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
  if (bytes >= sizeof kUtf8Mark && memcmp(m_raw.data(), kUtf8Mark, sizeof kUtf8Mark) == 0)
    return sizeof kUtf8Mark;
  if (bytes >= 2 && m_raw[0] == 0xFF && m_raw[1] == 0xFE) {
    m_encoding = Encoding::Utf16LE;
    return 2;
  }
  if (bytes >= 2 && m_raw[0] == 0xFE && m_raw[1] == 0xFF) {
    m_encoding = Encoding::Utf16BE;
    return 2;
  }
  return 0;
}

// Turns the code units in m_raw[first, bytes) into characters; an odd last byte waits for the
// next chunk.
void LogLineReader::DecodeUtf16(size_t first, size_t bytes)
{
  const bool little = m_encoding == Encoding::Utf16LE;
  m_end = 0;
  size_t i = first;
  for (; i + 1 < bytes; i += 2) {
    const unsigned low = little ? m_raw[i] : m_raw[i + 1];
    const unsigned high = little ? m_raw[i + 1] : m_raw[i];
    m_text[m_end++] = AsciiOrQuestionMark(high << 8 | low);
  }
  m_rawKept = bytes - i;
  if (m_rawKept != 0)
    m_raw[0] = m_raw[i];
}
