#pragma once
// Typed arrays with the rules of BaseArray: MyValArray holds plain values, MyRefArray holds
// copies of records, MyArray holds pointers and, when it owns them, destroys them. Elements
// live in a std::vector; the capacity follows the library's growth rule.

#include "array_rules.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

constexpr int kDefaultArrayStep = 16;

template <class T>
class MyValArray {
public:
  explicit MyValArray(int initialSize = 0, int step = kDefaultArrayStep) : m_step(std::max(step, 0))
  {
    Reserve(initialSize);
  }
  virtual ~MyValArray() = default;
  MyValArray(const MyValArray&) = default;
  MyValArray& operator=(const MyValArray&) = default;

  // Makes room for n elements when n is not below the capacity.
  void Reserve(int n)
  {
    m_capacity = array_rules::GrownCapacity(n, m_capacity, m_step);
    m_items.reserve(static_cast<size_t>(m_capacity));
  }
  // Copies the value to the end; returns the new element.
  T* Append(const T& value) { return Place(GetCount(), value); }
  // Appends a value-initialised element (zeros for a plain record).
  T* Append() { return Place(GetCount(), T{}); }
  // Copies the value to the position (0..count); nullptr and nothing stored outside that.
  T* InsertAt(int position, const T& value)
  {
    return position < 0 || position > GetCount() ? nullptr : Place(position, value);
  }
  void DeleteAt(int position)
  {
    if (array_rules::InRange(GetCount(), position))
      m_items.erase(m_items.begin() + position);
  }
  T* At(int position) { return array_rules::InRange(GetCount(), position) ? &m_items[Index(position)] : nullptr; }
  const T* At(int position) const
  {
    return array_rules::InRange(GetCount(), position) ? &m_items[Index(position)] : nullptr;
  }
  // The element without a bounds check.
  T* ItemPtr(int position) { return &m_items[Index(position)]; }
  const T* ItemPtr(int position) const { return &m_items[Index(position)]; }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  int Capacity() const { return m_capacity; }
  // Drops every element and keeps the storage.
  void Clear() { m_items.clear(); }

  // Positions of equal elements; compare(key, element) returns negative, 0 or positive. The
  // forms without a compare function compare the elements' bytes.
  template <class Key, class Compare>
  int IndexOf(const Key& key, int start, Compare compare) const
  {
    return array_rules::FindFrom(GetCount(), start,
                                 [&](int position) { return compare(key, m_items[Index(position)]) == 0; });
  }
  int IndexOf(const T& key, int start = 0) const { return IndexOf(key, start, CompareBytes); }
  template <class Key, class Compare>
  int BinarySearch(const Key& key, Compare compare, int* insertPosition) const
  {
    return array_rules::BinarySearch(
        GetCount(), [&](int position) { return compare(key, m_items[Index(position)]); }, insertPosition);
  }
  int BinarySearch(const T& key, int* insertPosition) const { return BinarySearch(key, CompareBytes, insertPosition); }
  // Sorts first..last in place (last -1 or beyond the end: the last element).
  template <class Compare>
  void SortRange(Compare compare, int first = 0, int last = -1)
  {
    if (array_rules::SortableRange(GetCount(), &first, &last))
      std::stable_sort(m_items.begin() + first, m_items.begin() + last + 1,
                       [&](const T& a, const T& b) { return compare(a, b) < 0; });
  }
  void SortRange(int first = 0, int last = -1) { SortRange(CompareBytes, first, last); }
  void Swap(int a, int b)
  {
    if (a != b && array_rules::InRange(GetCount(), a) && array_rules::InRange(GetCount(), b))
      std::swap(m_items[Index(a)], m_items[Index(b)]);
  }

  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

private:
  static size_t Index(int position) { return static_cast<size_t>(position); }

  static int CompareBytes(const T& a, const T& b)
  {
    static_assert(std::is_trivially_copyable_v<T>, "bytewise comparison needs a plain value");
    return std::memcmp(&a, &b, sizeof(T));
  }

  T* Place(int position, const T& value)
  {
    if (GetCount() + 1 < m_capacity)
      return &*m_items.insert(m_items.begin() + position, value);
    T copy(value); // the value may be one of our elements, which growing moves
    Reserve(GetCount() + 1);
    return &*m_items.insert(m_items.begin() + position, std::move(copy));
  }

  int m_step;
  int m_capacity = 0;
  std::vector<T> m_items;
};

// Copies of records. Clearing and deleting are virtual so that an array of records can act
// on them.
template <class T>
class MyRefArray : public MyValArray<T> {
public:
  using MyValArray<T>::MyValArray;

  virtual void Clear() { MyValArray<T>::Clear(); }
  virtual void DeleteAt(int position) { MyValArray<T>::DeleteAt(position); }
};

// Pointers, destroyed by the array when it owns its items (the usual case) and they are
// deleted from it, or it is cleared or destroyed. P is a pointer type: MyArray<Node*>.
template <class P>
class MyArray {
  static_assert(std::is_pointer_v<P>, "MyArray holds pointers");

public:
  explicit MyArray(int initialSize = 0, int step = kDefaultArrayStep, bool ownsItems = true)
      : m_ownsItems(ownsItems), m_items(initialSize, step)
  {
  }
  virtual ~MyArray() { Clear(); }
  MyArray(const MyArray&) = delete;
  MyArray& operator=(const MyArray&) = delete;

  bool OwnsItems() const { return m_ownsItems; }
  void SetOwnsItems(bool owns) { m_ownsItems = owns; }

  // Appends the pointer and runs the hook; returns it.
  P Append(P item)
  {
    m_items.Append(item);
    ItemAppended(item);
    return item;
  }
  // Takes the pointer out; it is destroyed only when asked and the array owns its items.
  void DeleteAt(int position, bool destroy = true)
  {
    const P* slot = m_items.At(position);
    if (slot == nullptr)
      return;
    const P item = *slot;
    m_items.DeleteAt(position);
    Dispose(item, destroy);
  }
  // Empties the array first, then disposes of every pointer it held.
  void Clear()
  {
    const std::vector<P> items(m_items.begin(), m_items.end());
    m_items.Clear();
    for (P item : items)
      Dispose(item, true);
  }

  // The pointer at the position, or nullptr outside the array.
  P At(int position) const
  {
    const P* slot = m_items.At(position);
    return slot != nullptr ? *slot : nullptr;
  }
  int GetCount() const { return m_items.GetCount(); }
  int Capacity() const { return m_items.Capacity(); }
  int IndexOf(P item, int start = 0) const { return m_items.IndexOf(item, start); }
  template <class Key, class Compare>
  int BinarySearch(const Key& key, Compare compare, int* insertPosition) const
  {
    return m_items.BinarySearch(key, compare, insertPosition);
  }
  template <class Compare>
  void SortRange(Compare compare, int first = 0, int last = -1)
  {
    m_items.SortRange(compare, first, last);
  }
  void Swap(int a, int b) { m_items.Swap(a, b); }

  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

protected:
  // Called with every pointer just appended.
  virtual void ItemAppended(P) {}
  virtual void Dispose(P item, bool destroy)
  {
    if (destroy && m_ownsItems)
      delete item;
  }

private:
  bool m_ownsItems;
  MyValArray<P> m_items;
};
