#pragma once
// The file logger: each message becomes one or more lines
//   " dd-mm-yyyy hh:mm:ss:mmmm pid_TID error: text"
// in a log file. The first file the process opens is started anew with a header line; later
// messages are appended. One lock serialises all callers; logging never changes the caller's
// last error code (nor errno).

#include <ctime>
#include <functional>
#include <string>

// Local civil time with milliseconds, as the line prefix shows it.
struct LogTime {
  std::tm local{};
  int milliseconds = 0;
};
using LogClock = LogTime (*)();
// Installs the clock of the line prefix (nullptr: the system clock); returns the previous one.
LogClock SetLogClock(LogClock clock);

// Writes the formatted message (cut at 998 characters) to the named file, one line per "\r"
// or "\n" and per 511 characters; "-" means no file. Returns the number of characters
// formatted. A file that cannot be opened is skipped silently.
int WriteFileLog(const char* fileName, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Returns the name of the file LogFileOnly writes to: "-" for none, an absolute path, or a
// name taken from the program's folder.
using FileLogNameSource = std::function<std::string()>;
// Installs the name source (an empty one: the default, "PLog.log"); returns the previous one.
FileLogNameSource SetFileLogNameSource(FileLogNameSource source);
// WriteFileLog to the file the name source gives; 0 and nothing written for an empty format.
int LogFileOnly(const char* format, ...) __attribute__((format(printf, 1, 2)));

// For tests: closes the file and forgets the first write, as at the start of a process.
void ResetFileLogForTesting();
