#pragma once
// The one progress window of the process, as the user interface sees it. Its state lives
// here; a sink shows it: the application's progress dialog, or the batch tool's progress line
// on standard error. Without a sink everything still counts and Abort is never requested.

#include <string>

struct ProgressState {
  std::string text;            // may hold line breaks
  int position = 0;            // 0..100; 0 hides the bar
  bool abortVisible = false;   // the Abort button is shown
  bool abortRequested = false; // Abort was clicked and not yet asked about
  bool shown = false;          // the window is shown: it has a text
};

class ProgressSink {
public:
  virtual ~ProgressSink() = default;
  virtual void FormCreated() = 0;
  // The window's layout moment: show the state, then let pending events run. A click on
  // Abort is reported with ProgressAbortClicked(), also from inside this call.
  virtual void FormUpdated(const ProgressState& state) = 0;
  virtual void FormDestroyed() = 0;
};

// Installs the sink (nullptr removes it) and returns the previous one. Install it before
// long work starts: a window that exists already is not announced again.
ProgressSink* SetProgressSink(ProgressSink* sink);
// The user clicked Abort: requests the abort when the window exists.
void ProgressAbortClicked();
// The window's state, or nullptr when no progress window exists.
const ProgressState* ProgressFormState();
