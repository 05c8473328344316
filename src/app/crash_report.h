#pragma once
// What the program leaves behind when it crashes: a fatal signal or std::terminate writes a
// report (what happened and a backtrace) to the program log file and to standard error, then
// the process ends as the signal would end it.

#include <exception>
#include <string>

// Installs the handlers for SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL and std::terminate.
void InstallCrashHandlers();
// The file the report is appended to; empty: standard error only.
void SetCrashReportFile(const std::string& path);

// "type: what" for a standard exception (type demangled), or a note for any other kind.
std::string DescribeException(std::exception_ptr error);
