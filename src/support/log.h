#pragma once
// The program log. LogMessage hands each formatted text to the registered sink (the main
// window's log list, or the batch tool's standard error); before a sink is registered and
// after it is removed, messages go nowhere. The file logger is declared in file_log.h.

class LogSink {
public:
  virtual ~LogSink() = default;
  virtual void AddMessage(const char* text) = 0;
};

// Installs the sink (nullptr removes it) and returns the previous one.
LogSink* SetLogSink(LogSink* sink);
// Formats like printf and passes the text to the sink; keeps the caller's last error code.
bool LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
