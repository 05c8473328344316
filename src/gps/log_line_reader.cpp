#include "log_line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
// TRACKEL_NO_SSE2 builds the portable form on x86-64 too, so that its tests run there.
#if defined(__SSE2__) && !defined(TRACKEL_NO_SSE2)
#define TRACKEL_SSE2
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kChunkBytes = 1 << 16;
// How much of the start of a file tells its encoding and whether it is text at all.
constexpr size_t kFirstLinesBytes = 4096;

// Lines are searched a block of 16 bytes at a time; the buffer has a block of room after its
// last byte, so a search may read up to 15 bytes past the end of what it searches.
constexpr size_t kSearchBlock = 16;

// The first CR or LF in [text, text + size), or text + size.
const char* LineEnd(const char* text, size_t size)
{
#ifdef TRACKEL_SSE2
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

// Text, as far as its first lines tell: NUL bytes are at most half of them (UTF-32 and zeros
// have more; a receiver's binary messages between the sentences may have a quarter) and, where
// no CR or LF ends a line, they come in one place at most (more are NUL line ends).
bool LooksLikeText(const char* text, size_t size)
{
  size_t nuls = 0;
  size_t places = 0;
  bool lineEnd = false;
  for (size_t i = 0; i < size; ++i) {
    if (text[i] == 0) {
      ++nuls;
      places += i == 0 || text[i - 1] != 0;
    }
    lineEnd = lineEnd || text[i] == '\n' || text[i] == '\r';
  }
  return 2 * nuls <= size && (lineEnd || places < 2);
}

bool HasLineEnd(const void* bytes, size_t size)
{
  return memchr(bytes, '\n', size) != nullptr || memchr(bytes, '\r', size) != nullptr;
}

// Waits up to waitMs for the stream's bytes and reads them: their count, 0 at its end or on an
// error, kNothingYet when none came.
constexpr ssize_t kNothingYet = -1;
ssize_t ReadWithin(int fd, void* into, size_t size, int waitMs)
{
  pollfd stream{fd, POLLIN, 0};
  const int ready = poll(&stream, 1, waitMs);
  if (ready == 0 || (ready < 0 && errno == EINTR))
    return kNothingYet;
  const ssize_t got = ready > 0 ? read(fd, into, size) : 0;
  if (got < 0 && (errno == EAGAIN || errno == EINTR))
    return kNothingYet;
  return std::max<ssize_t>(got, 0);
}

} // namespace

LogLineReader::LogLineReader(FILE* file, StreamWatch watch)
    : m_file(file), m_watch(watch), m_raw(kChunkBytes), m_text(kChunkBytes + kSearchBlock)
{
}

LogLineReader::LogLineReader() : LogLineReader(nullptr)
{
  m_pushing = true;
}

void LogLineReader::Push(const char* bytes, size_t size)
{
  if (m_pushedPos == m_pushed.size()) {
    m_pushed.clear();
    m_pushedPos = 0;
  }
  m_pushed.insert(m_pushed.end(), bytes, bytes + size);
  m_bytesRead += size;
}

void LogLineReader::EndPushes()
{
  m_pushesEnded = true;
}

const char* LogLineReader::Next()
{
  SkipLfAfterCr();
  size_t length = m_partial;
  bool gotAny = length != 0;
  bool ended = false;
  while (!ended && length < kMaxLineChars) {
    if (m_pos == m_end && !Fill())
      break;
    gotAny = true;
    char* start = m_text.data() + m_pos;
    const size_t available = std::min(m_end - m_pos, kMaxLineChars - length);
    const char* end = LineEnd(start, available);
    const auto taken = static_cast<size_t>(end - start);
    m_pos += taken;
    ended = taken < available;
    if (ended) {
      m_lineEnd = start[taken];
      m_afterCr = m_lineEnd == '\r';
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
  }
  // Pushed bytes that end within a line wait for the rest of it.
  if (m_pushing && !ended && length < kMaxLineChars && !m_pushesEnded && !m_stopped) {
    m_partial = length;
    return nullptr;
  }
  m_partial = 0;
  if (!ended)
    m_lineEnd = 0;
  m_line[length] = 0;
  m_length = length;
  return gotAny ? m_line : nullptr;
}

// The LF of a CR LF pair, which may begin the next chunk, ends no line of its own: the lines
// read are the file's lines. Pushed bytes may not have brought it yet.
void LogLineReader::SkipLfAfterCr()
{
  m_tookLf = false;
  if (!m_afterCr || (m_pos == m_end && !Fill()))
    return;
  m_tookLf = m_text[m_pos] == '\n';
  m_pos += m_tookLf;
  m_afterCr = false;
}

// Reads and decodes the next chunk of the file into m_text; false at its end, on an error or
// once the reading stopped.
bool LogLineReader::Fill()
{
  if (m_stopped)
    return false;
  // After the first chunk, bytes go straight where lines are cut.
  if (m_started && m_encoding == Encoding::Bytes) {
    m_pos = 0;
    m_end = ReadChunk(m_text.data(), kChunkBytes);
    return m_end > 0;
  }
  const bool first = !m_started;
  const size_t got = first ? ReadFirstChunk() : ReadChunk(m_raw.data() + m_rawKept, kChunkBytes - m_rawKept);
  if (got == 0)
    return false;
  const size_t bytes = m_rawKept + got;
  const size_t start = first ? SkipByteOrderMark(bytes) : 0;
  m_started = true;
  m_pos = 0;
  if (m_encoding == Encoding::Bytes) {
    memcpy(m_text.data(), m_raw.data() + start, bytes - start);
    m_end = bytes - start;
  } else {
    DecodeUtf16(start, bytes);
  }
  if (first && !LooksLikeText(m_text.data(), std::min(m_end, kFirstLinesBytes))) {
    m_refusal = "NUL bytes where text should be";
    m_stopped = true;
    return false;
  }
  return m_end > 0 || Fill();
}

// The first chunk; a stream's holds a whole line or the first lines' worth unless it ends
// before, so that they can tell the encoding.
size_t LogLineReader::ReadFirstChunk()
{
  size_t got = 0;
  if (m_pushing && !FirstLinesPushed())
    return 0;
  do {
    const size_t more = ReadChunk(m_raw.data() + got, kChunkBytes - got);
    if (more == 0)
      break;
    got += more;
  } while (m_watch && !m_stopped && got < kFirstLinesBytes && !m_sawLineEnd);
  return got;
}

// Enough pushed to tell the encoding: a line end, the first lines' worth, or all there is.
bool LogLineReader::FirstLinesPushed() const
{
  const size_t size = m_pushed.size() - m_pushedPos;
  return m_pushesEnded || size >= kFirstLinesBytes || HasLineEnd(m_pushed.data() + m_pushedPos, size);
}

size_t LogLineReader::ReadChunk(void* into, size_t size)
{
  if (!m_watch && !m_pushing)
    return fread(into, 1, size, m_file);
  const size_t got = m_pushing ? TakePushed(into, size) : ReadStream(into, size);
  m_sawLineEnd = m_sawLineEnd || HasLineEnd(into, got);
  if (!m_sawLineEnd && m_bytesRead >= kLineEndLimitBytes) {
    m_refusal = "no line end in the first 16 MB";
    m_stopped = true;
    return 0;
  }
  return got;
}

size_t LogLineReader::TakePushed(void* into, size_t size)
{
  const size_t taken = std::min(size, m_pushed.size() - m_pushedPos);
  memcpy(into, m_pushed.data() + m_pushedPos, taken);
  m_pushedPos += taken;
  return taken;
}

// The stream's next bytes, waiting for them kWaitStepMs at a time and telling the watch after
// each read and each wait; 0 at the stream's end, on an error or when the watch stops it. The
// bytes of the read that came with the stop are still given.
size_t LogLineReader::ReadStream(void* into, size_t size)
{
  for (;;) {
    const ssize_t got = ReadWithin(fileno(m_file), into, size, kWaitStepMs);
    if (got == 0)
      return 0;
    if (got > 0)
      m_bytesRead += static_cast<uint64_t>(got);
    m_stopped = !m_watch(m_bytesRead);
    if (got > 0 || m_stopped)
      return static_cast<size_t>(std::max<ssize_t>(got, 0));
  }
}

// Sets the encoding from the mark at the start of the file, or without one from the look of
// its first lines; the mark's size.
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
  m_encoding = GuessUtf16(bytes);
  return 0;
}

// UTF-16 of ASCII text has every other byte zero: the high bytes, second in little-endian
// order. A few characters beyond ASCII may have both bytes set, but none of the low bytes is
// zero; in UTF-32 some are.
LogLineReader::Encoding LogLineReader::GuessUtf16(size_t bytes) const
{
  const size_t units = std::min(bytes, kFirstLinesBytes) / 2;
  size_t zeroFirst = 0;
  size_t zeroSecond = 0;
  for (size_t i = 0; i < units; ++i) {
    zeroFirst += m_raw[2 * i] == 0;
    zeroSecond += m_raw[2 * i + 1] == 0;
  }
  if (zeroFirst == 0 && 4 * zeroSecond >= 3 * units && units > 0)
    return Encoding::Utf16LE;
  if (zeroSecond == 0 && 4 * zeroFirst >= 3 * units && units > 0)
    return Encoding::Utf16BE;
  return Encoding::Bytes;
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
