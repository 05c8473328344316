#include "file_log.h"

#include "error.h"
#include "program_folder.h"
#include "text.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

constexpr char kHeader[] = "DATE TIME / HINST / ERROR : <MESSAGE>\n";
constexpr size_t kMessageLimit = 998;
constexpr size_t kLineLimit = 511;

// The open file stays open between messages; every message still reaches it with one write
// before the call returns.
struct FileLog {
  std::mutex lock;
  int file = -1;
  std::string fileName;
  bool startedAnew = false; // the first file of the process has been opened
  FileLogNameSource nameSource;
};

// Never destroyed: the crash report and FatalExit may log while the process ends.
FileLog& TheLog()
{
  static FileLog* log = new FileLog;
  return *log;
}

LogTime SystemLogTime()
{
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  LogTime time;
  localtime_r(&seconds, &time.local);
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  time.milliseconds = static_cast<int>(sinceEpoch.count() % 1000);
  return time;
}

std::atomic<LogClock> g_clock{SystemLogTime};

std::string DefaultName()
{
  return "PLog.log";
}

void CloseFile(FileLog& log)
{
  if (log.file >= 0)
    close(log.file);
  log.file = -1;
  log.fileName.clear();
}

// Opens the named file unless it is open already; the first file of the process is truncated
// and gets the header, which is then added to `out`.
bool OpenFile(FileLog& log, const std::string& name, std::string* out)
{
  if (log.file >= 0 && log.fileName == name)
    return true;
  CloseFile(log);
  const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (log.startedAnew ? 0 : O_TRUNC);
  log.file = open(name.c_str(), flags, 0644);
  if (log.file < 0)
    return false;
  log.fileName = name;
  if (!log.startedAnew)
    *out += kHeader;
  log.startedAnew = true;
  return true;
}

std::string LinePrefix(int lastError)
{
  const LogTime time = g_clock.load()();
  const std::tm& t = time.local;
  char prefix[128];
  snprintf(prefix, sizeof prefix, " %02d-%02d-%4d %02d:%02d:%02d:%04d %6d_%08X %06d: ", t.tm_mday, t.tm_mon + 1,
           t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, time.milliseconds, static_cast<int>(getpid()),
           static_cast<unsigned>(gettid()), lastError);
  return prefix;
}

// Every line of the message with the prefix: "\r" and "\n" each end a line, a line is cut
// after 511 characters, and what is left at the end is a line too.
void AppendLines(const std::string& message, const std::string& prefix, std::string* out)
{
  std::string pending;
  const auto endLine = [&] {
    *out += prefix + pending + "\n";
    pending.clear();
  };
  for (const char c : message) {
    if (c == 0)
      break;
    if (c == '\r' || c == '\n') {
      endLine();
      continue;
    }
    pending += c;
    if (pending.size() == kLineLimit)
      endLine();
  }
  if (!pending.empty())
    endLine();
}

void WriteAll(int file, const std::string& text)
{
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(file, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return;
    done += static_cast<size_t>(written);
  }
}

int WriteFileLogV(const char* fileName, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

int WriteFileLogV(const char* fileName, const char* format, va_list args)
{
  HSaveError keep;
  const int lastError = LastErrorCode();
  if (format == nullptr)
    return 0;
  const std::string message = FormatTextV(format, args, kMessageLimit);
  const std::string name = fileName != nullptr ? fileName : "";
  FileLog& log = TheLog();
  const std::lock_guard<std::mutex> hold(log.lock);
  std::string out;
  if (name.empty() || name == "-" || !OpenFile(log, name, &out))
    return static_cast<int>(message.size());
  AppendLines(message, LinePrefix(lastError), &out);
  WriteAll(log.file, out);
  return static_cast<int>(message.size());
}

// "-" and absolute names stay as they are; others are taken from the program's folder (or
// the current directory when that is unknown).
std::string ResolveLogName(const std::string& name)
{
  if (name.empty() || name == "-" || name[0] == '/')
    return name;
  std::string folder = ProgramFolder();
  if (folder.empty()) {
    char current[PATH_MAX];
    folder = getcwd(current, sizeof current) != nullptr ? std::string(current) + "/" : std::string();
  }
  return folder + name;
}

} // namespace

LogClock SetLogClock(LogClock clock)
{
  return g_clock.exchange(clock != nullptr ? clock : SystemLogTime);
}

int WriteFileLog(const char* fileName, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  const int count = WriteFileLogV(fileName, format, args);
  va_end(args);
  return count;
}

FileLogNameSource SetFileLogNameSource(FileLogNameSource source)
{
  FileLog& log = TheLog();
  const std::lock_guard<std::mutex> hold(log.lock);
  FileLogNameSource previous = log.nameSource ? std::move(log.nameSource) : FileLogNameSource(DefaultName);
  log.nameSource = std::move(source);
  return previous;
}

int LogFileOnly(const char* format, ...)
{
  if (format == nullptr || *format == 0)
    return 0;
  HSaveError keep;
  FileLogNameSource source;
  {
    FileLog& log = TheLog();
    const std::lock_guard<std::mutex> hold(log.lock);
    source = log.nameSource ? log.nameSource : FileLogNameSource(DefaultName);
  }
  const std::string name = ResolveLogName(source());
  va_list args;
  va_start(args, format);
  const int count = WriteFileLogV(name.c_str(), format, args);
  va_end(args);
  return count;
}

void ResetFileLogForTesting()
{
  FileLog& log = TheLog();
  const std::lock_guard<std::mutex> hold(log.lock);
  CloseFile(log);
  log.startedAnew = false;
}
