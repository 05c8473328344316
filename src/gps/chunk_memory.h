#pragma once
// Fixed-size chunks of memory for the track's stores: a chunk is reserved whole and never
// reallocated, so what is stored in it never moves.

#include <cstddef>

// A chunk fills one large page of memory.
inline constexpr size_t kChunkBytes = size_t{2} << 20;

// Storage of one chunk: large chunks on large pages where the kernel offers them.
void* AllocateChunk(size_t bytes, bool large);
void FreeChunk(void* data, bool large);

template <class T> struct ChunkAllocator {
  using value_type = T;
  bool Large = false;
  T* allocate(size_t count) { return static_cast<T*>(AllocateChunk(count * sizeof(T), Large)); }
  void deallocate(T* data, size_t) { FreeChunk(data, Large); }
  bool operator==(const ChunkAllocator&) const = default;
};
