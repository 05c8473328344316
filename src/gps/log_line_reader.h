#pragma once
// Reads a log file as lines of 8-bit text, whatever its encoding and line ends: UTF-8 (a byte
// order mark is skipped) or UTF-16 of either byte order, with its mark or recognised by the
// zero bytes of its first lines, whose characters beyond ASCII read as '?'; CR, LF and CR LF
// all end a line. A line longer than kMaxLineChars comes in pieces, each read as a line of its
// own. First lines with NUL bytes where text should be (UTF-32, NUL line ends, zeros) are
// refused before any line is given.
//
// Bytes may also be pushed as they arrive (a live source read when it is ready): Next then
// gives only the lines complete so far, keeping a partial line for the bytes that finish it.

#include "bound_method.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

class LogLineReader {
public:
  static constexpr size_t kMaxLineChars = 999;
  // A stream without a line end in this many bytes is refused.
  static constexpr uint64_t kLineEndLimitBytes = uint64_t{16} << 20;
  // A stream waits for its next bytes this long at a time.
  static constexpr int kWaitStepMs = 25;

  // Told the bytes read so far after every read from a stream and every wait for one; false
  // stops the reading.
  using StreamWatch = BoundMethod<bool(uint64_t bytesRead)>;

  // Reads the file in large chunks; with a watch, as a stream (a pipe, a device; its
  // descriptor may be non-blocking), which may be silent or endless: its bytes are taken as
  // they come, waiting kWaitStepMs at a time, and the watch decides after each read and each
  // wait whether to go on.
  explicit LogLineReader(FILE* file, StreamWatch watch = {});
  // Reads the bytes pushed.
  LogLineReader();

  // Bytes of a pushed stream, as they arrived.
  void Push(const char* bytes, size_t size);
  // No more bytes will be pushed: a partial line is the last line.
  void EndPushes();

  // The next line, zero-terminated, without its end; null at the end of the file, after a
  // read error, once the watch stopped the reading or when the text was refused. Valid until
  // the next call.
  const char* Next();
  // The length of the line Next gave last.
  size_t Length() const { return m_length; }
  // The end read with that line: "\r", "\n", or none for a piece of a long line or the last
  // line of the text. The LF of a CR LF pair is read at the next call: TookLfAfterCr.
  std::string_view Ending() const { return {&m_lineEnd, m_lineEnd != 0 ? 1u : 0u}; }
  // The last call to Next read the LF that completes the CR LF ending the line before.
  bool TookLfAfterCr() const { return m_tookLf; }
  // The bytes pushed or read from a stream so far.
  uint64_t BytesRead() const { return m_bytesRead; }
  // Why the text is not a log ("NUL bytes where text should be"), or null.
  const char* Refusal() const { return m_refusal; }

private:
  enum class Encoding { Bytes, Utf16LE, Utf16BE };

  void SkipLfAfterCr();
  bool Fill();
  size_t ReadChunk(void* into, size_t size);
  size_t ReadFirstChunk();
  size_t ReadStream(void* into, size_t size);
  size_t TakePushed(void* into, size_t size);
  bool FirstLinesPushed() const;
  size_t SkipByteOrderMark(size_t bytes);
  Encoding GuessUtf16(size_t bytes) const;
  void DecodeUtf16(size_t first, size_t bytes);

  FILE* m_file;
  StreamWatch m_watch; // set for a stream
  Encoding m_encoding = Encoding::Bytes;
  bool m_started = false;
  bool m_stopped = false; // by the watch or a refusal: no more reading
  bool m_sawLineEnd = false;
  uint64_t m_bytesRead = 0; // from a stream, or pushed
  bool m_pushing = false;
  bool m_pushesEnded = false;
  std::vector<unsigned char> m_pushed; // not yet taken, from m_pushedPos
  size_t m_pushedPos = 0;
  size_t m_partial = 0; // of a pushed line in m_line, waiting for its end
  const char* m_refusal = nullptr;
  std::vector<unsigned char> m_raw;
  size_t m_rawKept = 0; // an odd byte of UTF-16 waiting for its pair
  std::vector<char> m_text;
  size_t m_pos = 0;
  size_t m_end = 0;
  size_t m_length = 0;
  bool m_afterCr = false; // the last line ended with CR
  char m_lineEnd = 0;
  bool m_tookLf = false;
  char m_line[kMaxLineChars + 1];
};
