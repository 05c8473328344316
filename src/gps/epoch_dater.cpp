#include "epoch_dater.h"

#include "gps_data_array.h"

#include <ctime>

namespace {

using std::chrono::sys_days;

sys_days DayOf(const NMEADate& date)
{
  return std::chrono::year_month_day{std::chrono::year{date.Year},
                                     std::chrono::month{static_cast<unsigned>(date.Month)},
                                     std::chrono::day{static_cast<unsigned>(date.Day)}};
}

} // namespace

EpochDater::EpochDater()
{
  m_cache.DropOnZoneChange();
}

void EpochDater::Add(GPSDataArray& track, int index, const EpochStamp& stamp)
{
  const std::optional<int32_t> ms =
      stamp.Clock ? std::optional<int32_t>(stamp.Clock->Ms) : std::nullopt;
  if (stamp.Date) {
    if (!m_day)
      DateWaitingBefore(track, DayOf(*stamp.Date), ms);
    m_day = DayOf(*stamp.Date);
  } else if (m_day && ms && m_lastMs && PassesMidnight(*m_lastMs, *ms)) {
    *m_day += std::chrono::days{1};
  }
  if (!ms) {
    ++m_untimed;
    return;
  }
  m_lastMs = ms;
  if (m_day)
    SetTime(track, index, *m_day, *ms);
  else
    m_waiting.push_back({index, *ms});
}

bool EpochDater::Finish(GPSDataArray& track, const NMEADate& fallbackDay)
{
  const bool dated = !m_waiting.empty();
  Day day = DayOf(fallbackDay);
  std::optional<int32_t> earlierMs;
  for (const Waiting& waiting : m_waiting) {
    if (earlierMs && PassesMidnight(*earlierMs, waiting.Ms))
      day += std::chrono::days{1};
    SetTime(track, waiting.Index, day, waiting.Ms);
    earlierMs = waiting.Ms;
  }
  m_waiting.clear();
  return dated;
}

// Going back from the first date, a time that is later than the one after it passed midnight.
void EpochDater::DateWaitingBefore(GPSDataArray& track, Day day, std::optional<int32_t> laterMs)
{
  for (auto waiting = m_waiting.rbegin(); waiting != m_waiting.rend(); ++waiting) {
    if (laterMs && PassesMidnight(waiting->Ms, *laterMs))
      day -= std::chrono::days{1};
    SetTime(track, waiting->Index, day, waiting->Ms);
    laterMs = waiting->Ms;
  }
  m_waiting.clear();
}

void EpochDater::SetTime(GPSDataArray& track, int index, Day day, int32_t ms)
{
  const std::chrono::year_month_day date{day};
  const int seconds = ms / static_cast<int>(kMsPerSecond);
  const CivilTime civil{static_cast<int>(date.year()),
                        static_cast<int>(static_cast<unsigned>(date.month())),
                        static_cast<int>(static_cast<unsigned>(date.day())),
                        seconds / 3600,
                        seconds / 60 % 60,
                        seconds % 60};
  track.Record(index)->Time = m_cache.MakeTime(civil) * kMsPerSecond + ms % kMsPerSecond;
}

NMEADate Today()
{
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
