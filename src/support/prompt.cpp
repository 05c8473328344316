/*
 * Routes error boxes, yes/no questions and the fatal exit to the installed Prompt, or to a
 * standard-error fallback that prints the text and answers Yes. ShowError and AskYesNo hold an
 * HSaveError for their whole run. FatalExit reads the last error code first, then writes to the
 * file log, shows the box and ends the process without running static destructors.
 */
#include "prompt.h"

#include "error.h"
#include "file_log.h"
#include "log.h"
#include "operation.h"
#include "text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t kFatalTextLimit = 999;

class StandardErrorPrompt : public Prompt {
public:
  void ShowErrorBox(const char* caption, const char* text) override { fprintf(stderr, "%s\n%s\n", caption, text); }
  bool AskYesNoBox(const char* question) override
  {
    fprintf(stderr, "%s Yes\n", question);
    return true;
  }
};

StandardErrorPrompt g_standardErrorPrompt;
Prompt* g_prompt = nullptr;

Prompt& CurrentPrompt()
{
  return g_prompt != nullptr ? *g_prompt : g_standardErrorPrompt;
}

} // namespace

Prompt* SetPrompt(Prompt* prompt)
{
  Prompt* previous = g_prompt;
  g_prompt = prompt;
  return previous;
}

void ShowError(const char* format, ...)
{
  HSaveError keep;
  va_list args;
  va_start(args, format);
  const std::string text = FormatTextV(format, args);
  va_end(args);
  LogMessage("%s", text.c_str());
  CurrentPrompt().ShowErrorBox("Error...", text.c_str());
}

bool AskYesNo(const char* question)
{
  HSaveError keep;
  {
    HOperation closeProgress;
    closeProgress.ShowText();
  }
  return CurrentPrompt().AskYesNoBox(question != nullptr ? question : "");
}

void FatalExit(const char* format, ...)
{
  // Read before any other call runs, so formatting and logging cannot change the code reported.
  const int lastError = LastErrorCode();
  va_list args;
  va_start(args, format);
  std::string text = FormatTextV(format, args, kFatalTextLimit);
  va_end(args);
  if (lastError != 0)
    text += std::string("\nStdError: ") + ErrorText(lastError);
  // On disk first: the box may never come back.
  LogFileOnly("%s", text.c_str());
  CurrentPrompt().ShowErrorBox("Programm aborted:", text.c_str());
  // Flushes every open C stream by hand, because std::_Exit does not.
  fflush(nullptr);
  // The program's state is not trusted any more: no static destructors.
  std::_Exit(1);
}
