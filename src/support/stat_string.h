#pragma once
// A fixed-capacity string of N characters including its zero (N = 261 holds a path or a text
// line). A plain record: arrays copy it bytewise.

#include <cstdint>
#include <cstring>

template <int N>
class StatString {
  static_assert(N > 0, "a StatString needs room for its zero");

public:
  StatString() = default;
  explicit StatString(const char* text) { Assign(text); }

  StatString& operator=(const char* text)
  {
    Assign(text);
    return *this;
  }
  // Keeps the first N - 1 characters of a longer text. The unused characters stay zero so
  // that equal texts are equal bytes.
  void Assign(const char* text)
  {
    const size_t length = text != nullptr ? strnlen(text, N - 1) : 0;
    std::memcpy(m_text, text != nullptr ? text : "", length);
    std::memset(m_text + length, 0, N - length);
    const auto stored = static_cast<int32_t>(length);
    std::memcpy(m_length, &stored, sizeof stored);
  }
  const char* CStr() const { return m_text; }
  int Length() const
  {
    int32_t length;
    std::memcpy(&length, m_length, sizeof length);
    return length;
  }

private:
  char m_text[N] = {};
  // Kept as bytes so that no padding follows the text: the whole record compares bytewise.
  char m_length[sizeof(int32_t)] = {};
};
