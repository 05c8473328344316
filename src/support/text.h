#pragma once
// The program's text functions: tokens, bounded copies, locale-aware comparison, heap copies
// and printf-style formatting into a std::string.

#include <cstdarg>
#include <cstddef>
#include <string>

// Field n (from 1) of the text; fields are separated by any one of the delimiter characters,
// so two adjacent delimiters enclose an empty field. "" when the text has fewer fields. The
// result lives in a per-thread buffer that the next call overwrites.
const char* GetToken(const char* text, int n, const char* delimiters);
// 1 + the number of delimiter characters in the text; 0 for an empty or missing text or set.
int CountTokens(const char* text, const char* delimiters);
// The destination becomes "" first, then receives at most size - 1 characters and a zero;
// size -1 copies the whole source. A size of 0 leaves the destination untouched.
void CopyText(char* destination, const char* source, int size);
// Compares with the locale's collation, over at most `length` characters (-1: whole texts),
// case-insensitively unless asked otherwise. A missing text is less than a present one.
int CompareText(const char* a, const char* b, int length = -1, bool caseSensitive = false);
// What CompareText calls when the memory for a comparison runs out, with the text
// "!CompareString". The programs set their fatal path (FatalExit), which does not return; with
// none, or one that returns, the std::bad_alloc goes on to the caller.
using TextFailure = void (*)(const char* format, ...);
// Returns the previous one.
TextFailure SetTextFailure(TextFailure failure);
// A heap copy of the first `length` characters (-1: all), ended with a zero and freed with
// std::free; nullptr when memory runs out or the text is missing.
char* DupText(const char* text, int length = -1);

// printf-style formatting; at most `limit` characters are kept.
std::string FormatTextV(const char* format, va_list args, size_t limit = std::string::npos)
    __attribute__((format(printf, 1, 0)));
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
