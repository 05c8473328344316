#pragma once
// Whether one click in a view (and the table's keys that move its focus) makes a record current
// for every view, as users of track viewers expect. Off, only a double click does, as it always
// did. One switch of the Options dialog, read at every click so that a change applies at once.

#include "config/storage_link.h"

inline constexpr const char* kClickSelectsKey = "ClickSelects";

inline bool ClickSelects(const HStorageLink& settings)
{
  return settings.ReadBool(kClickSelectsKey, true);
}
