#include "epoch_dater.h"

#include "gps_data_array.h"

namespace {

using std::chrono::sys_days;

sys_days DayOf(const NMEADate& date)
{
  return std::chrono::year_month_day{std::chrono::year{date.Year},
                                     std::chrono::month{static_cast<unsigned>(date.Month)},
                                     std::chrono::day{static_cast<unsigned>(date.Day)}};
}

// The sentences' date and time of day are UTC: the time value counts from 1970 in UTC days.
// A leap second (:60) runs on into the next minute, as a count of seconds does.
void SetTime(GPSDataArray& track, int index, sys_days day, int32_t ms)
{
  track.Record(index)->Time = int64_t{day.time_since_epoch().count()} * kMsPerDay + ms;
}

} // namespace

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

NMEADate Today()
{
  const std::chrono::year_month_day today{
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  return {static_cast<int>(today.year()), static_cast<int>(static_cast<unsigned>(today.month())),
          static_cast<int>(static_cast<unsigned>(today.day()))};
}
