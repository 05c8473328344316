/*
 * Keeps one sticky error for standard output: after the first failed write, WriteOutput stops
 * writing, and FinishOutput turns the command's result into 1.
 */
#include "cli_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int g_firstError = 0; // the reason of the first failed write, kept for the message

bool Failed()
{
  // A short write may leave errno at 0; EIO is recorded then.
  if (g_firstError == 0)
    g_firstError = errno != 0 ? errno : EIO;
  return false;
}

} // namespace

bool WriteOutput(std::string_view text)
{
  if (g_firstError != 0)
    return false;
  errno = 0;
  return fwrite(text.data(), 1, text.size(), stdout) == text.size() || Failed();
}

int FinishOutput(int result)
{
  errno = 0;
  if (fflush(stdout) != 0 || ferror(stdout))
    Failed();
  if (g_firstError == 0)
    return result;
  fprintf(stderr, "Error writing output: %s\n", strerror(g_firstError));
  return 1;
}
