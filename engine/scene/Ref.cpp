#include "engine/scene/Ref.h"

#include <cstddef>

namespace dd {

namespace {

// Blocks of one thread waiting for reuse. Bounded, so a one-off peak does not stay held.
struct FreeBlocks {
  static constexpr std::size_t kMaxKept = 1u << 15;
  LifeBlock* head = nullptr;
  std::size_t count = 0;
  // Refs held by objects that outlive this thread's list (statics destroyed after it) give
  // their blocks straight back to the heap.
  bool closed = false;
  ~FreeBlocks() {
    closed = true;
    while (head) {
      LifeBlock* next = head->nextFree;
      delete head;
      head = next;
    }
    count = 0;
  }
};

thread_local FreeBlocks t_free;

}  // namespace

LifeBlock* LifeBlock::Make() {
  FreeBlocks& f = t_free;
  if (LifeBlock* b = f.head) {
    f.head = b->nextFree;
    --f.count;
    b->refs = 1;
    b->alive = true;
    b->nextFree = nullptr;
    return b;
  }
  return new LifeBlock;
}

void LifeBlock::Free(LifeBlock* b) {
  FreeBlocks& f = t_free;
  if (f.closed || f.count >= FreeBlocks::kMaxKept) {
    delete b;
    return;
  }
  b->nextFree = f.head;
  f.head = b;
  ++f.count;
}

}  // namespace dd
