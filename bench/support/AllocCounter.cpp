/*
 * Replaces the global operator new and delete so that allocations pass through Count, which raises
 * a process-wide and a per-thread counter. On a thread that has recording switched on, Count also
 * stores the call stack in a fixed table. That table, its two counts and the tag are plain globals
 * without a lock, so only one thread may record at a time, and the table should be read once
 * recording has stopped.
 */
#include "support/AllocCounter.h"

#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
thread_local std::uint64_t t_allocations = 0;

constexpr std::size_t kMaxRecords = 4096;
dd::bench::AllocRecord g_records[kMaxRecords];
std::size_t g_recordCount = 0;
std::size_t g_dropped = 0;
std::uint64_t g_tag = 0;
thread_local bool t_recording = false;
// Set while a stack is being taken, so an allocation made by backtrace itself is counted but does
// not enter the recording again.
thread_local bool t_inHook = false;

void Count(std::size_t n) {
  // Relaxed is enough, as no other data is published through this number.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
  if (!t_recording || t_inHook) return;
  t_inHook = true;
  if (g_recordCount < kMaxRecords) {
    dd::bench::AllocRecord& r = g_records[g_recordCount++];
    r.depth = backtrace(r.frames, dd::bench::AllocRecord::kMaxDepth);
    r.bytes = n;
    r.tag = g_tag;
  } else {
    ++g_dropped;
  }
  t_inHook = false;
}
}  // namespace

std::uint64_t dd::bench::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
std::uint64_t dd::bench::ThreadAllocationCount() { return t_allocations; }

void dd::bench::StartRecordingAllocations() {
  // The first backtrace loads the unwinder; that happens here, outside the recording.
  void* warm[4];
  (void)backtrace(warm, 4);
  t_recording = true;
}
void dd::bench::ClearRecordedAllocations() {
  // Old records stay in the table and are overwritten from the first slot.
  g_recordCount = 0;
  g_dropped = 0;
}
void dd::bench::StopRecordingAllocations() { t_recording = false; }
void dd::bench::SetAllocTag(std::uint64_t tag) { g_tag = tag; }
const dd::bench::AllocRecord* dd::bench::RecordedAllocations(std::size_t& count, std::size_t& dropped) {
  count = g_recordCount;
  dropped = g_dropped;
  return g_records;
}

void* operator new(std::size_t n) {
  Count(n);
  // malloc(0) may return null, which would look like a failure here, so zero bytes become one.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting, so an array is counted once.
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  Count(n);
  // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64
  // become 163 & ~63 = 128.
  if (void* p = std::aligned_alloc(static_cast<std::size_t>(a), (n + static_cast<std::size_t>(a) - 1) & ~(static_cast<std::size_t>(a) - 1))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return ::operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
