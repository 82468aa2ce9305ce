#pragma once
// Counts heap allocations made through operator new in this process. Link
// AllocationCounter.cpp into a benchmark to replace the global operators.

#include <cstdint>

std::uint64_t HeapAllocationCount();
