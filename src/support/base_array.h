#pragma once
// An untyped array of fixed-size elements stored one after another. Elements are copied as
// raw bytes; positions are 0-based. The typed arrays of my_array.h follow the same rules.

#include <cstddef>
#include <functional>
#include <vector>

class BaseArray {
public:
  // Compares a key with an element: negative, 0 or positive. None compares the bytes.
  using Compare = std::function<int(const void* key, const void* element)>;

  // A zero element size leaves the array without step and without storage.
  BaseArray(int elementSize, int initialSize, int step);
  virtual ~BaseArray() = default;
  BaseArray(const BaseArray&) = default;
  BaseArray& operator=(const BaseArray&) = default;

  // Makes room for n elements when n is not below the capacity.
  void Reserve(int n);
  // Copies the source (zeros when none) to the end; returns the new element.
  void* Append(const void* source = nullptr);
  // Copies the source (zeros when none) to the position, which may be the count; returns the
  // new element, or nullptr when the position is outside 0..count.
  void* InsertAt(int position, const void* source = nullptr);
  void DeleteAt(int position);
  void* At(int position);
  const void* At(int position) const;
  // The element without a bounds check.
  void* ItemPtr(int position);
  int GetCount() const { return m_count; }
  int Capacity() const { return m_capacity; }
  // Drops every element and keeps the storage.
  void Clear() { m_count = 0; }

  int IndexOf(const void* key, int start = 0, const Compare& compare = nullptr) const;
  int BinarySearch(const void* key, const Compare& compare, int* insertPosition) const;
  // Sorts first..last in place (last -1 or beyond the end: the last element).
  void SortRange(const Compare& compare, int first = 0, int last = -1);
  void Swap(int a, int b);

private:
  std::byte* Element(int position);
  const std::byte* Element(int position) const;
  int CompareWith(const Compare& compare, const void* key, int position) const;

  size_t m_elementSize;
  int m_step = 0;
  int m_count = 0;
  int m_capacity = 0;
  std::vector<std::byte> m_storage;
};
