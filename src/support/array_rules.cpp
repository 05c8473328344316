/*
 * Position arithmetic for arrays in which elements are reached only through callbacks, so any
 * storage can follow the same rules.
 */
#include "array_rules.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace array_rules {

namespace {

int NotFound(int position, int* insertPosition)
{
  if (insertPosition != nullptr)
    *insertPosition = position;
  return -1;
}

} // namespace

int GrownCapacity(int needed, int capacity, int step)
{
  if (needed < capacity)
    return capacity;
  // Computed in 64 bits and capped at INT_MAX so that doubling cannot overflow; needed 10,
  // capacity 8 and step 4 give max(14, 16) = 16.
  const int64_t grown = std::max<int64_t>(int64_t{needed} + step, int64_t{capacity} * 2);
  return static_cast<int>(std::min<int64_t>(grown, INT_MAX));
}

int FindFrom(int count, int start, const std::function<bool(int)>& matches)
{
  for (int position = std::max(start, 0); position < count; ++position)
    if (matches(position))
      return position;
  return -1;
}

int BinarySearch(int count, const std::function<int(int)>& compareAt, int* insertPosition)
{
  if (count <= 0)
    return NotFound(0, insertPosition);
  int lo = 0;
  int hi = count - 1;
  for (;;) {
    int order = compareAt(lo);
    if (order == 0)
      return lo;
    if (order < 0)
      return NotFound(lo, insertPosition);
    // lo passes hi only when the compare function contradicts itself.
    if (lo >= hi)
      return NotFound(std::min(lo + 1, count), insertPosition);
    order = compareAt(hi);
    if (order == 0)
      return hi;
    if (order > 0)
      return NotFound(hi + 1, insertPosition);
    if (hi == lo + 1)
      return NotFound(hi, insertPosition);
    // The key lies between the elements at lo and hi, so the next range drops both ends. With 10,
    // 20, 30, 40, 50 and key 35, mid 2 holds 30, the range becomes 3..3, and 40 being above the
    // key returns insert position 3.
    const int mid = (lo + hi) / 2;
    order = compareAt(mid);
    if (order == 0)
      return mid;
    if (order < 0) {
      lo = lo + 1;
      hi = mid - 1;
    } else {
      lo = mid + 1;
      hi = hi - 1;
    }
  }
}

bool SortableRange(int count, int* first, int* last)
{
  *first = std::max(*first, 0);
  if (*last < 0 || *last >= count)
    *last = count - 1;
  return *first < *last;
}

bool InRange(int count, int position)
{
  return position >= 0 && position < count;
}

} // namespace array_rules
