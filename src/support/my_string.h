#pragma once
// A growable, zero-terminated byte string.

#include <string>

class MyString {
public:
  MyString() = default;
  explicit MyString(const char* text) { Assign(text); }

  MyString& operator=(const char* text)
  {
    Assign(text);
    return *this;
  }
  // Copies at most `length` characters (-1: all), stopping at a zero.
  void Assign(const char* text, int length = -1);
  // The text becomes the printf-style result, whatever its length.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Append(const char* text);
  void Append(const MyString& other) { m_text += other.m_text; }
  // Appends one character; a zero character is ignored.
  void PushChar(char c);
  // The character at 0..length (0 at the end), else 0.
  char CharAt(int position) const;
  // Replaces the character at the position. A non-zero character at the end extends the
  // string by one; a zero inside shortens it there. Other positions change nothing.
  void SetCharAt(int position, char c);
  // The text; "" when nothing was stored, never nullptr.
  const char* CStr() const { return m_text.c_str(); }
  int Length() const { return static_cast<int>(m_text.size()); }

private:
  std::string m_text;
};
