#pragma once
// One sentence line prepared for the handlers in a single pass over it: its first 260
// characters copied, the checksum computed and cut off at the first '*', and the data after the
// first comma split into fields, so that reading a field costs no scan of the line. Fields are
// kept as offsets: a copy of a sentence reads its own text.

#include <cstddef>
#include <cstdint>

class NMEASentence {
public:
  static constexpr size_t kMaxChars = 260; // the rest of a longer line is dropped

  explicit NMEASentence(const char* line);
  // A line of known length (to the zero after it): no search for its end. A zero inside the
  // line still ends the sentence.
  NMEASentence(const char* line, size_t length);

  // A '*' was found: the checksum characters follow it.
  bool HasChecksum() const { return m_hasChecksum; }
  // XOR of the characters between '$' and the first '*'.
  unsigned char Computed() const { return m_computed; }
  // The two characters after the '*' as hexadecimal ('0'-'9', 'A'-'F'); 0 unless both exist.
  unsigned char Received() const { return m_received; }
  // A comma before the checksum: the sentence has data.
  bool HasData() const { return m_count > 0; }

  // The number of fields of the data.
  int Count() const { return m_count; }
  // Field n (1-based) of the data; "" when the data has fewer fields.
  const char* operator[](int n) const
  {
    return n >= 1 && n <= m_count ? m_text + m_fieldStarts[n - 1] : "";
  }

  static constexpr size_t kBlock = 16; // the most stored past the end of the data at once

private:
  size_t SplitFields(const char* line, size_t length);
  void ReadChecksum(const char* star, size_t size);

  char m_text[kMaxChars + 1 + kBlock]; // room for the last block stored whole
  uint16_t m_fieldStarts[kMaxChars];
  int m_count = 0;
  bool m_hasChecksum = false;
  unsigned char m_computed = 0;
  unsigned char m_received = 0;
};

// The field of a GSV sentence that holds the NMEA 4.11 signal id: one field after the
// satellites' groups of four; 0 when there is none.
inline int GsvSignalField(const NMEASentence& fields)
{
  constexpr int kHeaderFields = 3;
  const int count = fields.Count();
  return count > kHeaderFields && (count - kHeaderFields) % 4 == 1 ? count : 0;
}
