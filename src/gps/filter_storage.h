#pragma once
// The filter limits as the settings keep them, under "Graph/" of the program's settings link.

#include "filter.h"

class HStorageLink;

FilterSettings ReadFilterSettings(const HStorageLink& settings);
void WriteFilterSettings(const HStorageLink& settings, const FilterSettings& filter);
