/*
 * Text helpers over C strings: field lookup and counting by delimiter sets, bounded and heap
 * copies, locale collation with optional case folding, and vsnprintf formatting into std::string.
 * CompareText cuts both texts to the requested prefix. It then either collates them as they are,
 * or lowercases them as wide characters of the current locale, falling back to byte-wise folding
 * when a text is no valid sequence there. A comparison that runs out of memory calls the installed
 * TextFailure before rethrowing.
 */
#include "text.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <new>

namespace {

std::atomic<TextFailure> g_textFailure = nullptr;

std::string Prefix(const char* text, int length)
{
  return length < 0 ? std::string(text) : std::string(text, strnlen(text, static_cast<size_t>(length)));
}

// The text in wide characters of the current locale; false when it holds an invalid sequence.
bool ToWide(const std::string& text, std::wstring* wide)
{
  const char* source = text.c_str();
  std::mbstate_t state{};
  // With a null destination, mbsrtowcs only measures: it returns the wide length and writes
  // nothing.
  const size_t length = std::mbsrtowcs(nullptr, &source, 0, &state);
  if (length == static_cast<size_t>(-1))
    return false;
  wide->assign(length, L'\0');
  // The state is reset for the real pass. The size length + 1 lets the terminating wide zero land
  // in the string's own terminator slot.
  state = std::mbstate_t{};
  std::mbsrtowcs(wide->data(), &source, length + 1, &state);
  return true;
}

int CompareFolded(const std::string& a, const std::string& b)
{
  std::wstring wideA;
  std::wstring wideB;
  if (ToWide(a, &wideA) && ToWide(b, &wideB)) {
    for (std::wstring* text : {&wideA, &wideB})
      std::transform(text->begin(), text->end(), text->begin(),
                     [](wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); });
    return std::wcscoll(wideA.c_str(), wideB.c_str());
  }
  // Bytes that are no text of this locale still compare, folded byte by byte.
  std::string foldedA = a;
  std::string foldedB = b;
  for (std::string* text : {&foldedA, &foldedB})
    std::transform(text->begin(), text->end(), text->begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return std::strcoll(foldedA.c_str(), foldedB.c_str());
}

} // namespace

const char* GetToken(const char* text, int n, const char* delimiters)
{
  thread_local std::string token;
  token.clear();
  if (text == nullptr || n < 1)
    return token.c_str();
  // An empty delimiter set makes the whole text a single field.
  const char* set = delimiters != nullptr ? delimiters : "";
  const char* start = text;
  // Skips n - 1 fields. For "a,,b" with "," and n 3, the loop passes both commas and the token is
  // "b". A text that ends early returns "".
  for (int field = 1; field < n; ++field) {
    start += strcspn(start, set);
    if (*start == 0)
      return token.c_str();
    ++start;
  }
  token.assign(start, strcspn(start, set));
  return token.c_str();
}

int CountTokens(const char* text, const char* delimiters)
{
  if (text == nullptr || *text == 0 || delimiters == nullptr || *delimiters == 0)
    return 0;
  // Counts delimiter characters, not runs, so "a,,b" with "," gives 3.
  int count = 1;
  for (const char* c = text; *c != 0; ++c)
    count += strchr(delimiters, *c) != nullptr ? 1 : 0;
  return count;
}

void CopyText(char* destination, const char* source, int size)
{
  if (destination == nullptr || size == 0 || size < -1)
    return;
  destination[0] = 0;
  if (source == nullptr)
    return;
  // A size of 4 with "hello" copies "hel" and then the zero.
  const size_t length = size == -1 ? strlen(source) : strnlen(source, static_cast<size_t>(size - 1));
  memcpy(destination, source, length);
  destination[length] = 0;
}

int CompareText(const char* a, const char* b, int length, bool caseSensitive)
{
  if (a == nullptr || b == nullptr)
    return (a != nullptr ? 1 : 0) - (b != nullptr ? 1 : 0);
  try {
    const std::string left = Prefix(a, length);
    const std::string right = Prefix(b, length);
    return caseSensitive ? std::strcoll(left.c_str(), right.c_str()) : CompareFolded(left, right);
  } catch (const std::bad_alloc&) {
    if (const TextFailure failure = g_textFailure.load())
      failure("!CompareString");
    throw;
  }
}

TextFailure SetTextFailure(TextFailure failure)
{
  return g_textFailure.exchange(failure);
}

char* DupText(const char* text, int length)
{
  if (text == nullptr)
    return nullptr;
  const size_t size = length < 0 ? strlen(text) : strnlen(text, static_cast<size_t>(length));
  char* copy = static_cast<char*>(std::malloc(size + 1));
  if (copy == nullptr)
    return nullptr;
  memcpy(copy, text, size);
  copy[size] = 0;
  return copy;
}

std::string FormatTextV(const char* format, va_list args, size_t limit)
{
  if (format == nullptr)
    return std::string();
  va_list copy;
  va_copy(copy, args);
  // Measures with a copy, because a va_list can be walked only once. A format that fails or yields
  // nothing gives an empty text.
  const int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0)
    return std::string();
  std::string text(std::min(static_cast<size_t>(length), limit), '\0');
  // The size + 1 lets vsnprintf write its zero into the string's terminator slot. With a limit of
  // 5 and 12 characters formatted, the first 5 remain.
  vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

std::string FormatText(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  std::string text = FormatTextV(format, args);
  va_end(args);
  return text;
}
