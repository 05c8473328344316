/*
 * Stores elements as raw bytes in a vector whose length is the capacity times the element size,
 * with the first m_count elements in use. Growth, bounds, searching and sort ranges follow
 * array_rules. Inserting and deleting shift the elements behind the position with memmove, and
 * sorting orders positions before it moves any bytes.
 */
#include "base_array.h"

#include "array_rules.h"

#include <algorithm>
#include <cstring>
#include <numeric>

BaseArray::BaseArray(int elementSize, int initialSize, int step)
    : m_elementSize(static_cast<size_t>(std::max(elementSize, 0)))
{
  // With no element size, the array keeps capacity 0 and step 0 and allocates nothing.
  if (m_elementSize == 0)
    return;
  m_step = std::max(step, 0);
  Reserve(initialSize);
}

void BaseArray::Reserve(int n)
{
  const int capacity = array_rules::GrownCapacity(n, m_capacity, m_step);
  if (capacity == m_capacity)
    return;
  m_storage.reserve(static_cast<size_t>(capacity) * m_elementSize);
  // The vector is resized as well as reserved, so every position below the capacity can be reached
  // through Element. Initial size 10 with step 4 gives capacity max(14, 0) = 14.
  m_storage.resize(static_cast<size_t>(capacity) * m_elementSize);
  m_capacity = capacity;
}

void* BaseArray::Append(const void* source)
{
  return InsertAt(m_count, source);
}

void* BaseArray::InsertAt(int position, const void* source)
{
  if (position < 0 || position > m_count)
    return nullptr;
  // The source may be one of our own elements, which growing would move.
  std::vector<std::byte> copy;
  // This test matches the growth condition in Reserve, which grows the storage exactly when
  // m_count + 1 is not below the capacity.
  if (source != nullptr && m_count + 1 >= m_capacity) {
    const auto* bytes = static_cast<const std::byte*>(source);
    copy.assign(bytes, bytes + m_elementSize);
    source = copy.data();
  }
  Reserve(m_count + 1);
  std::byte* element = Element(position);
  // Moves the elements from the position to the end one place up; inserting at the count moves
  // none.
  std::memmove(element + m_elementSize, element, static_cast<size_t>(m_count - position) * m_elementSize);
  if (source != nullptr)
    std::memmove(element, source, m_elementSize);
  else
    std::memset(element, 0, m_elementSize);
  ++m_count;
  return element;
}

void BaseArray::DeleteAt(int position)
{
  if (!array_rules::InRange(m_count, position))
    return;
  std::byte* element = Element(position);
  // Only the count shrinks; the storage and the last slot's bytes stay.
  std::memmove(element, element + m_elementSize, static_cast<size_t>(m_count - position - 1) * m_elementSize);
  --m_count;
}

void* BaseArray::At(int position)
{
  return array_rules::InRange(m_count, position) ? Element(position) : nullptr;
}

const void* BaseArray::At(int position) const
{
  return array_rules::InRange(m_count, position) ? Element(position) : nullptr;
}

void* BaseArray::ItemPtr(int position)
{
  return Element(position);
}

int BaseArray::IndexOf(const void* key, int start, const Compare& compare) const
{
  return array_rules::FindFrom(m_count, start, [&](int position) { return CompareWith(compare, key, position) == 0; });
}

int BaseArray::BinarySearch(const void* key, const Compare& compare, int* insertPosition) const
{
  return array_rules::BinarySearch(
      m_count, [&](int position) { return CompareWith(compare, key, position); }, insertPosition);
}

void BaseArray::SortRange(const Compare& compare, int first, int last)
{
  if (!array_rules::SortableRange(m_count, &first, &last))
    return;
  // Sort positions, then lay the elements out again in their new order.
  std::vector<int> order(static_cast<size_t>(last - first + 1));
  std::iota(order.begin(), order.end(), first);
  // stable_sort keeps equal elements in their order; element a serves as the key compared with
  // element b.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return CompareWith(compare, Element(a), b) < 0; });
  // A separate buffer is needed because copying straight into place would overwrite elements that
  // are not yet copied.
  std::vector<std::byte> sorted;
  sorted.reserve(order.size() * m_elementSize);
  for (int position : order)
    sorted.insert(sorted.end(), Element(position), Element(position) + m_elementSize);
  std::memcpy(Element(first), sorted.data(), sorted.size());
}

void BaseArray::Swap(int a, int b)
{
  if (a == b || !array_rules::InRange(m_count, a) || !array_rules::InRange(m_count, b))
    return;
  std::swap_ranges(Element(a), Element(a) + m_elementSize, Element(b));
}

std::byte* BaseArray::Element(int position)
{
  return m_storage.data() + static_cast<size_t>(position) * m_elementSize;
}

const std::byte* BaseArray::Element(int position) const
{
  return m_storage.data() + static_cast<size_t>(position) * m_elementSize;
}

int BaseArray::CompareWith(const Compare& compare, const void* key, int position) const
{
  // Without a compare function, the raw bytes are compared starting from the first byte.
  return compare ? compare(key, Element(position)) : std::memcmp(key, Element(position), m_elementSize);
}
