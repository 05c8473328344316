#pragma once
// A growable raw byte buffer that grows to exactly the size asked for.

#include <cstddef>
#include <memory>

class HDataPtr {
public:
  // Makes the used size n. A larger n than the capacity takes a new storage of exactly n
  // bytes and keeps the used bytes; false (nothing changed) when memory runs out.
  bool Ensure(size_t n);
  char* Bytes() { return m_bytes.get(); }
  const char* Bytes() const { return m_bytes.get(); }
  size_t Size() const { return m_size; }
  size_t Capacity() const { return m_capacity; }
  // Releases the storage; size and capacity become 0.
  void Free();

private:
  std::unique_ptr<char[]> m_bytes;
  size_t m_size = 0;
  size_t m_capacity = 0;
};
