/*
 * Drives the shared progress window through a nesting level: the first call that needs the window
 * creates it and sets the level to 1, ShowText() counts levels down and releases the window at 0,
 * and HRop takes that step when its scope ends. The program-wide HOperation and PRPeriod are
 * created on first request and deleted together by FreeProgramOperation.
 */
#include "operation.h"

#include "error.h"
#include "progress_form.h"
#include "text.h"

#include <algorithm>
#include <cstdarg>

namespace {

constexpr int kProgramPeriodMs = 400;

HOperation* g_operation = nullptr;
PRPeriod* g_period = nullptr;

} // namespace

HOperation::HOperation()
{
  HSaveError keep;
  if (progress_form::Exists())
    progress_form::AddReference();
}

HOperation::~HOperation()
{
  HSaveError keep;
  if (progress_form::Exists())
    progress_form::Release();
}

void HOperation::ShowText(const char* format, ...)
{
  if (format == nullptr) {
    ShowText();
    return;
  }
  HSaveError keep;
  va_list args;
  va_start(args, format);
  std::string text = FormatTextV(format, args);
  va_end(args);
  EnsureForm();
  progress_form::SetText(std::move(text));
}

void HOperation::ShowText()
{
  HSaveError keep;
  if (m_level > 0)
    --m_level;
  if (m_level == 0 && progress_form::Exists())
    progress_form::Release();
}

void HOperation::SetPercent(int percent)
{
  HSaveError keep;
  EnsureForm();
  progress_form::SetPosition(std::clamp(percent, 0, 100));
}

void HOperation::ShowAbort(bool visible)
{
  HSaveError keep;
  EnsureForm();
  progress_form::SetAbortVisible(visible);
}

bool HOperation::IsAborted()
{
  HSaveError keep;
  EnsureForm();
  const bool aborted = progress_form::AbortRequested();
  // The request is cleared after reading, so one click answers true only once.
  progress_form::SetAbortRequested(false);
  return aborted;
}

void HOperation::EnsureForm()
{
  if (progress_form::Exists())
    return;
  progress_form::Create();
  m_level = 1;
}

HRop::~HRop()
{
  if (m_operation != nullptr)
    m_operation->ShowText();
}

HOperation& ProgramOperation()
{
  if (g_operation == nullptr)
    g_operation = new HOperation;
  return *g_operation;
}

PRPeriod& ProgramPeriod()
{
  if (g_period == nullptr)
    g_period = new PRPeriod(kProgramPeriodMs);
  return *g_period;
}

void FreeProgramOperation()
{
  delete g_operation;
  g_operation = nullptr;
  delete g_period;
  g_period = nullptr;
}
