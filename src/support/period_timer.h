#pragma once
// Throttles work that should happen at most once a period (updating the progress window):
// IsDue says when a period has passed since the start mark and moves the mark.

#include <cstdint>

using MillisecondClock = int64_t (*)();
// Installs the millisecond clock the timers read (nullptr: a steady system clock); returns
// the previous one.
MillisecondClock SetMillisecondClock(MillisecondClock clock);

class PeriodTimer {
public:
  // A timer without its validity tag: every call does nothing and answers false.
  PeriodTimer() = default;
  // Start mark and last reading at now.
  explicit PeriodTimer(int periodMs);

  bool IsValid() const;
  // Start mark at now.
  void Restart();
  // True when at least the period has passed since the start mark; the mark then moves to
  // this reading.
  bool IsDue();

private:
  uint32_t m_tag = 0;
  int64_t m_start = 0;
  int64_t m_lastReading = 0;
  int64_t m_period = 0;
};

// The program's progress period: one PeriodTimer.
class PRPeriod {
public:
  explicit PRPeriod(int periodMs) : m_timer(periodMs) {}
  void Restart() { m_timer.Restart(); }
  bool IsDue() { return m_timer.IsDue(); }

private:
  PeriodTimer m_timer;
};
