#include "filter_summary.h"

#include "gps_data_array.h"
#include "support/text.h"

FilterCounts CountFilterGroups(const GPSDataArray& track, const FilterSettings& settings)
{
  FilterCounts counts;
  counts.Records = track.Count();
  for (int i = 0; i < track.Count(); ++i) {
    const FilterVerdict verdict = CheckRecord(*track.Record(i), settings, track.Record(i - 1));
    ++counts.Groups[static_cast<size_t>(GroupOf(verdict.Check))];
  }
  return counts;
}

std::string FilterSummaryText(const FilterCounts& counts, const FilterSettings& settings)
{
  std::string text = FormatText("Good %d of %d: no fix %d, DOP %d", counts.Count(FilterGroup::Good),
                                counts.Records, counts.Count(FilterGroup::NoFix),
                                counts.Count(FilterGroup::DOP));
  if (settings.CheckMoveDiff)
    text += FormatText(", GGA/RMC %d", counts.Count(FilterGroup::MoveDiff));
  if (settings.CheckSpeedInc)
    text += FormatText(", speed %d", counts.Count(FilterGroup::SpeedInc));
  if (settings.CheckPrevDiff)
    text += FormatText(", previous %d", counts.Count(FilterGroup::PrevDiff));
  return text;
}

std::string FilterSummary(const GPSDataArray& track, const FilterSettings& settings)
{
  return FilterSummaryText(CountFilterGroups(track, settings), settings);
}
