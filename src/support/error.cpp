/*
 * Holds a per-thread last error code that falls back to errno and one stored text for code 20001,
 * and turns codes into text; HSaveError snapshots the code and errno on construction and writes
 * both back when destroyed.
 */
#include "error.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kSystemCodeLimit = 20000;

thread_local int t_lastError = 0;
char g_storedText[kErrorTextMax + 1];
char g_errorText[kErrorTextMax + 1];

// GNU strerror_r may return a static string instead of filling the buffer.
const char* SystemText(int code, char* buffer, size_t size)
{
  return strerror_r(code, buffer, size);
}

const char* CutAtLineBreak(char* text)
{
  text[strcspn(text, "\r\n")] = 0;
  return text;
}

} // namespace

int LastErrorCode()
{
  if (t_lastError != 0)
    return t_lastError;
  // A code set on this thread wins; errno is reported only within 1..19999, so errno 0 or 20000
  // and above gives 0.
  const int code = errno;
  return code > 0 && code < kSystemCodeLimit ? code : 0;
}

void SetLastErrorCode(int code)
{
  t_lastError = code;
}

void SetErrorText(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  vsnprintf(g_storedText, sizeof g_storedText, format, args);
  va_end(args);
  SetLastErrorCode(kErrStoredText);
}

const char* ErrorText(int code)
{
  if (code == -2 || code == kErrCurrent)
    code = LastErrorCode();
  if (code == kErrStoredText)
    return g_storedText;
  if (code < 0 || code >= kSystemCodeLimit)
    return "Unknown error";
  char buffer[kErrorTextMax + 1];
  const char* text = SystemText(code, buffer, sizeof buffer);
  if (strncmp(text, "Unknown error", 13) == 0)
    return "Unknown error";
  // Copied into the shared buffer because the system text may sit in the local buffer or in a
  // static string, then cut at the first line break.
  snprintf(g_errorText, sizeof g_errorText, "%s", text);
  return CutAtLineBreak(g_errorText);
}

HSaveError::HSaveError() : m_code(t_lastError), m_errno(errno) {}

HSaveError::~HSaveError()
{
  t_lastError = m_code;
  errno = m_errno;
}
