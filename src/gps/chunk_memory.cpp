#include "chunk_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr size_t kLargePageBytes = kChunkBytes;

// Large pages must be aligned to their size. The allocation is made larger by one page and the
// aligned part handed out, with the start of the allocation stored just before it.
void* AllocateAligned(size_t bytes)
{
  char* raw = static_cast<char*>(::operator new(bytes + kLargePageBytes));
  const auto aligned = (reinterpret_cast<uintptr_t>(raw) + sizeof(void*) + kLargePageBytes - 1) &
                       ~(kLargePageBytes - 1);
  char* data = raw + (aligned - reinterpret_cast<uintptr_t>(raw));
  memcpy(data - sizeof(void*), &raw, sizeof raw);
  return data;
}

void FreeAligned(void* data)
{
  char* raw;
  memcpy(&raw, static_cast<char*>(data) - sizeof(void*), sizeof raw);
  ::operator delete(raw);
}

size_t RoundToLargePages(size_t bytes)
{
  return (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
}

} // namespace

// Chunks after the first are mapped in large pages where the kernel offers them, and mapped at
// once: a large load then takes one page fault per 2 MiB instead of one per 4 KiB, which on a
// virtual machine is a third of the load. The first chunk stays on ordinary pages, so a small
// log costs little memory.
void* AllocateChunk(size_t bytes, bool large)
{
  if (!large)
    return ::operator new(bytes);
  const size_t rounded = RoundToLargePages(bytes);
  void* data = AllocateAligned(rounded);
#ifdef MADV_HUGEPAGE
  madvise(data, rounded, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  madvise(data, rounded, MADV_POPULATE_WRITE);
#endif
  return data;
}

void FreeChunk(void* data, bool large)
{
  if (large)
    FreeAligned(data);
  else
    ::operator delete(data);
}
