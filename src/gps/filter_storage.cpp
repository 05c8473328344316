/*
 * Reads and writes the filter limits as stored settings, one "Graph/" key per FilterSettings
 * field, with ReadFilterSettings using the same keys that WriteFilterSettings writes.
 */
#include "filter_storage.h"

#include "config/storage_link.h"

FilterSettings ReadFilterSettings(const HStorageLink& settings)
{
  // Each read is given the value from a default-constructed FilterSettings. A field falls back to
  // its declared value (MaxDOP 4.9, MaxMoveDiff 10 and so on) whenever the stored value is not
  // used.
  const FilterSettings defaults;
  FilterSettings filter;
  filter.MaxDOP = settings.ReadFloat("Graph/DOP", defaults.MaxDOP);
  filter.CheckMoveDiff = settings.ReadBool("Graph/ChMaxMove", defaults.CheckMoveDiff);
  filter.MaxMoveDiff = settings.ReadInt("Graph/MaxMoveDiff", defaults.MaxMoveDiff);
  filter.CheckSpeedInc = settings.ReadBool("Graph/ChMaxSpeedInc", defaults.CheckSpeedInc);
  filter.MaxSpeedInc = settings.ReadFloat("Graph/MaxSpeedInc", defaults.MaxSpeedInc);
  filter.CheckPrevDiff = settings.ReadBool("Graph/ChMaxPrevDiff", defaults.CheckPrevDiff);
  // MaxPrevDiff is stored under "Graph/MovePrevDiff", not a name built from the field. The write
  // below uses the same key, so the two must change together.
  filter.MaxPrevDiff = settings.ReadInt("Graph/MovePrevDiff", defaults.MaxPrevDiff);
  return filter;
}

void WriteFilterSettings(const HStorageLink& settings, const FilterSettings& filter)
{
  settings.WriteFloat("Graph/DOP", filter.MaxDOP);
  settings.WriteBool("Graph/ChMaxMove", filter.CheckMoveDiff);
  settings.WriteInt("Graph/MaxMoveDiff", filter.MaxMoveDiff);
  settings.WriteBool("Graph/ChMaxSpeedInc", filter.CheckSpeedInc);
  settings.WriteFloat("Graph/MaxSpeedInc", filter.MaxSpeedInc);
  settings.WriteBool("Graph/ChMaxPrevDiff", filter.CheckPrevDiff);
  settings.WriteInt("Graph/MovePrevDiff", filter.MaxPrevDiff);
}
