#include "period_timer.h"

#include <atomic>
#include <ctime>

namespace {

constexpr uint32_t kValidTag = 0x50524454; // "PRDT"

// The coarse monotonic clock: a few milliseconds of resolution are plenty for periods of
// hundreds, and reading it costs a fraction of the fine clock, which a load reads per line.
int64_t SteadyMilliseconds()
{
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

std::atomic<MillisecondClock> g_clock{SteadyMilliseconds};

int64_t Now()
{
  return g_clock.load()();
}

} // namespace

MillisecondClock SetMillisecondClock(MillisecondClock clock)
{
  return g_clock.exchange(clock != nullptr ? clock : SteadyMilliseconds);
}

PeriodTimer::PeriodTimer(int periodMs) : m_tag(kValidTag), m_start(Now()), m_lastReading(m_start), m_period(periodMs) {}

bool PeriodTimer::IsValid() const
{
  return m_tag == kValidTag;
}

void PeriodTimer::Restart()
{
  if (IsValid())
    m_start = Now();
}

bool PeriodTimer::IsDue()
{
  if (!IsValid())
    return false;
  m_lastReading = Now();
  if (m_lastReading - m_start < m_period)
    return false;
  m_start = m_lastReading;
  return true;
}
