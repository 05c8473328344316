#pragma once
// Reads a log file as lines of 8-bit text, whatever its encoding and line ends: UTF-8 (a byte
// order mark is skipped) or UTF-16 of either byte order with its mark, whose characters beyond
// ASCII read as '?'; CR, LF and CR LF all end a line. A line longer than kMaxLineChars comes
// in pieces, each read as a line of its own.

#include <cstddef>
#include <cstdio>
#include <vector>

class LogLineReader {
public:
  static constexpr size_t kMaxLineChars = 999;

  explicit LogLineReader(FILE* file);

  // The next line, zero-terminated, without its end; null at the end of the file or after a
  // read error. Valid until the next call.
  const char* Next();
  // The length of the line Next gave last.
  size_t Length() const { return m_length; }

private:
  enum class Encoding { Bytes, Utf16LE, Utf16BE };

  void SkipLfAfterCr();
  bool Fill();
  size_t SkipByteOrderMark(size_t bytes);
  void DecodeUtf16(size_t first, size_t bytes);

  FILE* m_file;
  Encoding m_encoding = Encoding::Bytes;
  bool m_started = false;
  std::vector<unsigned char> m_raw;
  size_t m_rawKept = 0; // an odd byte of UTF-16 waiting for its pair
  std::vector<char> m_text;
  size_t m_pos = 0;
  size_t m_end = 0;
  size_t m_length = 0;
  bool m_afterCr = false; // the last line ended with CR
  char m_line[kMaxLineChars + 1];
};
