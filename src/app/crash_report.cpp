/*
 * Installs handlers so that a fatal signal or std::terminate writes a report with a backtrace to
 * standard error and, when a path has been set, appends it to that file. The process then ends
 * through the same signal or through abort. SetCrashReportFile copies the path into a fixed global
 * buffer, so the signal handler can use it without allocating. The handlers run on an alternate
 * stack, so a stack overflow can still be reported.
 */
#include "crash_report.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

namespace {

// Frames deeper than 64 are left out of the backtrace.
constexpr int kMaxFrames = 64;
constexpr size_t kAlternateStackSize = 64 * 1024;
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};

// Read inside the signal handler, so kept in a plain buffer.
char g_reportFile[PATH_MAX] = "";

void WriteText(int fd, const char* text)
{
  size_t left = strlen(text);
  while (left > 0) {
    // write may take fewer bytes than asked, hence the loop. An error or a zero return, EINTR
    // included, ends the text without a retry.
    const ssize_t written = write(fd, text, left);
    if (written <= 0)
      return;
    text += written;
    left -= static_cast<size_t>(written);
  }
}

// Only async-signal-safe calls from here on: the report may be written from a signal handler.
void WriteReport(int fd, const char* what, const char* detail)
{
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  WriteText(fd, "\n===== Trackel crash report =====\n");
  WriteText(fd, what);
  if (detail != nullptr && *detail != 0) {
    WriteText(fd, ": ");
    WriteText(fd, detail);
  }
  WriteText(fd, "\nBacktrace:\n");
  // Unlike backtrace_symbols, this writes straight to the descriptor without allocating memory.
  backtrace_symbols_fd(frames, count, fd);
  WriteText(fd, "===== end of crash report =====\n");
}

void ReportEverywhere(const char* what, const char* detail)
{
  WriteReport(STDERR_FILENO, what, detail);
  if (g_reportFile[0] == 0)
    return;
  // O_APPEND adds each report after the earlier ones, and O_CREAT makes the file with mode 0644
  // when it is missing.
  const int fd = open(g_reportFile, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    return;
  WriteReport(fd, what, detail);
  close(fd);
}

const char* SignalName(int signal)
{
  switch (signal) {
  case SIGSEGV: return "SIGSEGV (invalid memory access)";
  case SIGABRT: return "SIGABRT (abort)";
  case SIGFPE: return "SIGFPE (arithmetic error)";
  case SIGBUS: return "SIGBUS (bus error)";
  case SIGILL: return "SIGILL (illegal instruction)";
  default: return "unexpected signal";
  }
}

void OnFatalSignal(int signal)
{
  ReportEverywhere("Fatal signal", SignalName(signal));
  // The handler was installed with SA_RESETHAND: the signal now ends the process as usual.
  raise(signal);
}

void OnTerminate()
{
  const std::exception_ptr current = std::current_exception();
  // When std::terminate is called with no exception in flight, the report carries the note
  // instead.
  const std::string detail = current ? DescribeException(current) : "no active exception";
  ReportEverywhere("std::terminate called", detail.c_str());
  // Without this, abort's SIGABRT would enter OnFatalSignal and write a second report.
  signal(SIGABRT, SIG_DFL);
  abort();
}

void InstallAlternateStack()
{
  // A stack overflow leaves no room on the stack for the handler.
  static char* stack = static_cast<char*>(malloc(kAlternateStackSize));
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = kAlternateStackSize;
  if (stack != nullptr)
    sigaltstack(&alternate, nullptr);
}

} // namespace

void InstallCrashHandlers()
{
  // The first backtrace() loads its unwinder, which must not happen inside a signal handler.
  void* frame[1];
  backtrace(frame, 1);
  InstallAlternateStack();
  struct sigaction action{};
  action.sa_handler = OnFatalSignal;
  // SA_RESETHAND restores the default action on entry, so the raise at the end of the handler ends
  // the process. SA_ONSTACK uses the alternate stack.
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kFatalSignals)
    sigaction(signal, &action, nullptr);
  std::set_terminate(OnTerminate);
}

void SetCrashReportFile(const std::string& path)
{
  // A path that needs more than PATH_MAX bytes with its terminator is dropped rather than cut
  // short, and reports then go to standard error only.
  if (path.size() >= sizeof g_reportFile) {
    g_reportFile[0] = 0;
    return;
  }
  // The size plus one copies the terminating zero as well.
  memcpy(g_reportFile, path.c_str(), path.size() + 1);
}

std::string DescribeException(std::exception_ptr error)
{
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    int status = 0;
    // __cxa_demangle allocates the name with malloc, and free releases it. On failure it returns
    // null, and the mangled name is used instead.
    std::unique_ptr<char, decltype(&free)> name(
        abi::__cxa_demangle(typeid(caught).name(), nullptr, nullptr, &status), &free);
    return std::string(name ? name.get() : typeid(caught).name()) + ": " + caught.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}
