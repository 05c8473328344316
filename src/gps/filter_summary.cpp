/*
 * Counts the filter's verdicts over a track by group and turns the counts into one summary line.
 * CountFilterGroups starts from empty counts at record 0, while CountFilterGroupsFrom adds to
 * counts the caller already holds. FilterSummary chains counting and formatting.
 */
#include "filter_summary.h"

#include "gps_data_array.h"
#include "support/text.h"

#include <algorithm>
#include <utility>

FilterCounts CountFilterGroups(const GPSDataArray& track, const FilterSettings& settings)
{
  FilterCounts counts;
  CountFilterGroupsFrom(track, settings, 0, counts);
  return counts;
}

void CountFilterGroupsFrom(const GPSDataArray& track, const FilterSettings& settings, int first,
                           FilterCounts& counts)
{
  for (int i = first; i < track.Count(); ++i) {
    // A verdict depends only on a record and the track's record before it. Counts added from first
    // on therefore match those of a full count over the same records.
    const FilterVerdict verdict = CheckRecord(*track.Record(i), settings, track.Record(i - 1));
    ++counts.Groups[static_cast<size_t>(GroupOf(verdict.Check))];
  }
  // The clamp means a first past the track's end adds nothing: with 74 records, first 70 adds 4
  // and first 80 adds 0.
  counts.Records += std::max(track.Count() - first, 0);
}

std::string FilterSummaryText(const FilterCounts& counts, const FilterSettings& settings)
{
  std::string text = FormatText("Good %d of %d", counts.Count(FilterGroup::Good), counts.Records);
  // No fix and DOP are listed whatever the settings, and the good count heads the line instead of
  // the list. With every switch off, the line is "Good 5 of 5: no fix 0, DOP 0".
  const std::pair<FilterGroup, bool> groups[] = {
      {FilterGroup::NoFix, true},
      {FilterGroup::DOP, true},
      {FilterGroup::MoveDiff, settings.CheckMoveDiff},
      {FilterGroup::SpeedInc, settings.CheckSpeedInc},
      {FilterGroup::PrevDiff, settings.CheckPrevDiff},
  };
  const char* separator = ": ";
  for (const auto& [group, on] : groups) {
    if (!on)
      continue;
    text += FormatText("%s%s %d", separator, FilterGroupName(group), counts.Count(group));
    separator = ", ";
  }
  return text;
}

std::string FilterSummary(const GPSDataArray& track, const FilterSettings& settings)
{
  return FilterSummaryText(CountFilterGroups(track, settings), settings);
}
