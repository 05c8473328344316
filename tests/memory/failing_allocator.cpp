/*
 * Replaces the global operator new and delete with malloc and free plus a switch: FailAllocations
 * arms a rule, ShouldFail applies it to each eligible request, and StopFailingAllocations disarms
 * it and reports the count.
 */
#include "failing_allocator.h"

#include <cstdlib>
#include <new>

namespace {

bool g_armed = false;
AllocationFailure g_failure;
long g_failed = 0;

bool ShouldFail(std::size_t size)
{
  if (!g_armed || size < g_failure.minBytes)
    return false;
  // allowed counts down eligible requests only: with allowed 2, the third allocation of at least
  // minBytes fails.
  if (g_failure.allowed > 0) {
    --g_failure.allowed;
    return false;
  }
  ++g_failed;
  // A one-shot rule disarms itself here; a persistent one fails every later eligible request.
  g_armed = g_failure.persistent;
  return true;
}

void* Allocate(std::size_t size)
{
  if (ShouldFail(size))
    throw std::bad_alloc();
  // malloc(0) may return null, so at least one byte is asked for.
  if (void* memory = std::malloc(size == 0 ? 1 : size))
    return memory;
  throw std::bad_alloc();
}

} // namespace

void FailAllocations(const AllocationFailure& failure)
{
  g_failure = failure;
  g_failed = 0;
  g_armed = true;
}

long StopFailingAllocations()
{
  g_armed = false;
  return g_failed;
}

void* operator new(std::size_t size)
{
  return Allocate(size);
}

void* operator new[](std::size_t size)
{
  return Allocate(size);
}

// The nothrow forms too, as libraries allocate with them and free through operator delete,
// which must then meet memory from this allocator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  return ShouldFail(size) ? nullptr : std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
  return ShouldFail(size) ? nullptr : std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
  std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
  std::free(memory);
}

// Every form frees with free, matching the malloc behind each new above.
void operator delete(void* memory) noexcept
{
  std::free(memory);
}

void operator delete[](void* memory) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
  std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
  std::free(memory);
}
