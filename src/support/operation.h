#pragma once
// Long operations: the object long work talks to. It counts nesting levels and drives the one
// progress window of the process (progress_sink.h), which it creates when the work first has
// something to show and closes when the outermost level ends. Main thread only; every call
// keeps the caller's last error code.

#include "period_timer.h"

class HOperation {
public:
  // Level 1; a progress window that exists gains a reference.
  HOperation();
  // A progress window that exists loses a reference.
  ~HOperation();
  HOperation(const HOperation&) = delete;
  HOperation& operator=(const HOperation&) = delete;

  void BeginOperation() { ++m_level; }
  // Shows the formatted text in the progress window, creating the window (level 1) when there
  // is none. A null format ends one level, as ShowText() does.
  void ShowText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Ends one level (not below 0); at level 0 an existing window loses a reference.
  void ShowText();
  // Sets the bar (0 hides it), creating the window when there is none.
  void SetPercent(int percent);
  // Shows or hides Abort and clears any abort request, creating the window when there is none.
  void ShowAbort(bool visible);
  // Whether Abort was clicked since the last call; clears the request. Creates the window
  // when there is none.
  bool IsAborted();
  int Level() const { return m_level; }

private:
  void EnsureForm();

  int m_level = 1;
};

// Ends one level of the operation when it goes out of scope.
class HRop {
public:
  explicit HRop(HOperation* operation) : m_operation(operation) {}
  ~HRop();
  HRop(const HRop&) = delete;
  HRop& operator=(const HRop&) = delete;

private:
  HOperation* m_operation;
};

// The program's long-operation object and its 400 ms progress period. The first call creates
// them (the application and the batch tool call these at start-up); FreeProgramOperation
// destroys both at shutdown.
HOperation& ProgramOperation();
PRPeriod& ProgramPeriod();
void FreeProgramOperation();
