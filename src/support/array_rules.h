#pragma once
// Rules every array of the library follows, whatever holds its elements: how it grows, how
// it searches and which range it sorts.

#include <functional>

namespace array_rules {

// The capacity after making room for `needed` elements: unchanged while needed is below the
// capacity, else at least needed + step and at least twice the old capacity, so that a long
// run of appends copies every element only a few times.
int GrownCapacity(int needed, int capacity, int step);

// The first position from `start` whose element matches, else -1 (also when start is not
// below the count, without looking at any element).
int FindFrom(int count, int start, const std::function<bool(int)>& matches);

// Searches a sorted array, probing its ends before its middle; compareAt(i) compares the key
// with element i. Returns the position of an equal element, or -1 with the position where the
// key would go stored in *insertPosition (when given).
int BinarySearch(int count, const std::function<int(int)>& compareAt, int* insertPosition);

// Turns first and last (-1 or beyond the end: the last element) into an inclusive range
// inside the array; false when it holds fewer than two elements.
bool SortableRange(int count, int* first, int* last);

// Whether the position names an element of the array.
bool InRange(int count, int position);

} // namespace array_rules
