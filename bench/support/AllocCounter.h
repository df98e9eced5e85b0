#pragma once
#include <cstdint>

// Counts every global operator new in the benchmark process, so a benchmark can report heap
// allocations per iteration of a steady-state loop.
namespace dd::bench {
std::uint64_t AllocationCount();
}
