/*
 * Wraps a std::string so that null input and zero characters leave it unchanged, and position
 * Length() acts as the terminating zero.
 */
#include "my_string.h"

#include "text.h"

#include <cstdarg>
#include <cstring>

void MyString::Assign(const char* text, int length)
{
  if (text == nullptr) {
    m_text.clear();
    return;
  }
  m_text.assign(text, length < 0 ? strlen(text) : strnlen(text, static_cast<size_t>(length)));
}

void MyString::Format(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  m_text = FormatTextV(format, args);
  va_end(args);
}

void MyString::Append(const char* text)
{
  if (text != nullptr)
    m_text += text;
}

void MyString::PushChar(char c)
{
  if (c != 0)
    m_text += c;
}

char MyString::CharAt(int position) const
{
  // Position Length() reads the terminator through c_str(), so CharAt(Length()) is 0.
  return position >= 0 && position <= Length() ? m_text.c_str()[position] : 0;
}

void MyString::SetCharAt(int position, char c)
{
  if (position < 0 || position > Length())
    return;
  // Writing at the end appends the character; a zero there is dropped by PushChar, so nothing
  // changes.
  if (position == Length())
    PushChar(c);
  else if (c == 0)
    m_text.resize(static_cast<size_t>(position));
  else
    m_text[static_cast<size_t>(position)] = c;
}
