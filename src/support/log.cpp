/*
 * Forwards each formatted message to the one sink held in an atomic pointer; without a sink or a
 * format nothing is formatted, yet true is returned.
 */
#include "log.h"

#include "error.h"
#include "text.h"

#include <atomic>
#include <cstdarg>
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
  const std::string text = FormatTextV(format, args);
  va_end(args);
  sink->AddMessage(text.c_str());
  return true;
}
