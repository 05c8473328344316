#include "log.h"

#include "error.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
std::atomic<LogSink*> g_sink{nullptr};
}

LogSink* SetLogSink(LogSink* sink)
{
  return g_sink.exchange(sink);
}

bool LogMessage(const char* format, ...)
{
  LogSink* sink = g_sink.load();
  if (sink == nullptr || format == nullptr)
    return true;
  HSaveError keep;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  sink->AddMessage(text.c_str());
  return true;
}
