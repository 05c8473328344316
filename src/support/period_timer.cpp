#include "period_timer.h"

#include <atomic>
#include <chrono>

namespace {

constexpr uint32_t kValidTag = 0x50524454; // "PRDT"

int64_t SteadyMilliseconds()
{
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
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
