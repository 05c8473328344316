/*
 * Keeps one owned byte block with a used size and a capacity; Ensure reallocates only to grow, and
 * Free drops the block.
 */
#include "data_ptr.h"

#include <cstring>
#include <new>

bool HDataPtr::Ensure(size_t n)
{
  if (n > m_capacity) {
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[n]);
    if (bytes == nullptr)
      return false;
    if (m_size > 0)
      std::memcpy(bytes.get(), m_bytes.get(), m_size);
    m_bytes = std::move(bytes);
    m_capacity = n;
  }
  m_size = n;
  return true;
}

void HDataPtr::Free()
{
  m_bytes.reset();
  m_size = 0;
  m_capacity = 0;
}
