#pragma once
#include <cstddef>
#include <cstdint>

// Counts every global operator new in the benchmark process, so a benchmark can report heap
// allocations per iteration of a steady-state loop.
namespace dd::bench {
std::uint64_t AllocationCount();
// Allocations made by the calling thread only: the game's main thread, without the simulated
// services' worker threads.
std::uint64_t ThreadAllocationCount();

// While recording, every allocation the recording thread makes keeps its call stack, so a
// benchmark can say where steady-state allocations come from (see AllocSites.h). Recording
// itself allocates nothing: the records live in a fixed table and stop when it is full.
struct AllocRecord {
  static constexpr int kMaxDepth = 40;
  void* frames[kMaxDepth];
  int depth = 0;
  std::size_t bytes = 0;
  std::uint64_t tag = 0;  // what the benchmark set with SetAllocTag (a frame number)
};
// Start and stop may alternate (around untimed set-up); the records add up until cleared.
void StartRecordingAllocations();
void StopRecordingAllocations();
void ClearRecordedAllocations();
void SetAllocTag(std::uint64_t tag);
// The records of the last recording, in the order made; `dropped` counts those that did not fit.
const AllocRecord* RecordedAllocations(std::size_t& count, std::size_t& dropped);
}  // namespace dd::bench
