#pragma once
// A progress sink that records what the progress window is told, and can act like a user
// while pending events run.

#include "support/progress_sink.h"

#include <functional>
#include <vector>

class RecordingProgressSink : public ProgressSink {
public:
  void FormCreated() override { ++created; }
  void FormUpdated(const ProgressState& state) override
  {
    updates.push_back(state);
    if (duringEvents)
      duringEvents();
  }
  void FormDestroyed() override { ++destroyed; }

  int created = 0;
  int destroyed = 0;
  std::vector<ProgressState> updates;
  std::function<void()> duringEvents;
};
