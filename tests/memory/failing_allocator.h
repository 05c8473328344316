#pragma once
// This test program's operator new fails on demand: code runs out of memory at a chosen
// allocation, the same way on every run.

#include <cstddef>

struct AllocationFailure {
  std::size_t minBytes = 0; // smaller allocations always succeed
  long allowed = 0;         // how many of the others succeed before one fails
  bool persistent = false;  // every later one fails too, as under a memory limit
};

void FailAllocations(const AllocationFailure& failure);
// Disarms the failure; gives how many allocations failed while it was armed.
long StopFailingAllocations();
