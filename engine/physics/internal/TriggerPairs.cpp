#include "engine/physics/internal/TriggerPairs.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace dd::physics {

void TriggerPairs::EnsureSlot(int slot) {
  const auto s = static_cast<std::size_t>(slot);
  if (s >= bySlot_.size()) bySlot_.resize(s + 1);
  // Room for a few contacts up front, so a runner meeting a volume for the first time costs no
  // allocation in the step.
  bySlot_[s].reserve(4);
  // Room for a pair and its events per collider, so the first overlaps of a level cost nothing
  // in the step; doubling keeps a level's set-up from copying the lists at every collider.
  const std::size_t room = bySlot_.size();
  if (pairs_.capacity() < room) {
    const std::size_t grown = std::max(room, 2 * pairs_.capacity());
    pairs_.reserve(grown);
    free_.reserve(grown);
    queue_.reserve(2 * grown);
  }
}

int TriggerPairs::Find(int a, int b) const {
  for (int p : PairsOf(a)) {
    const TriggerPair& tp = pairs_[static_cast<std::size_t>(p)];
    if ((tp.a == a && tp.b == b) || (tp.a == b && tp.b == a)) return p;
  }
  return -1;
}

int TriggerPairs::Add(int a, int b, std::uint64_t step) {
  int p;
  if (!free_.empty()) {
    p = free_.back();
    free_.pop_back();
  } else {
    p = static_cast<int>(pairs_.size());
    pairs_.emplace_back();
  }
  TriggerPair& tp = pair(p);
  tp.a = a;
  tp.b = b;
  ++tp.generation;
  tp.seenStep = step;
  tp.fresh = true;
  tp.live = true;
  bySlot_[static_cast<std::size_t>(a)].push_back(p);
  bySlot_[static_cast<std::size_t>(b)].push_back(p);
  ++live_;
  return p;
}

void TriggerPairs::Remove(int p) {
  TriggerPair& tp = pair(p);
  for (int s : {tp.a, tp.b}) {
    auto& list = bySlot_[static_cast<std::size_t>(s)];
    auto it = std::find(list.begin(), list.end(), p);
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  }
  tp.live = false;
  tp.a = tp.b = -1;
  free_.push_back(p);
  --live_;
}

bool TriggerPairs::Current(const TriggerEvent& e) const {
  const TriggerPair& tp = pairs_[static_cast<std::size_t>(e.pair)];
  return tp.live && tp.generation == e.generation;
}

void TriggerPairs::Flush() {
  if (delivering_) return;
  struct Guard {
    TriggerPairs& self;
    ~Guard() {
      self.queue_.clear();
      self.delivering_ = false;
    }
  } guard{*this};
  delivering_ = true;
  // By index, and by copy: hooks append to the queue while it is walked.
  for (std::size_t i = 0; i < queue_.size(); ++i) {
    const TriggerEvent e = queue_[i];
    Deliver(e);
  }
}

void TriggerPairs::Deliver(const TriggerEvent& e) {
  DeliverTo(e, e.a.object, e.b);
  DeliverTo(e, e.a.bodyObject, e.b);
  DeliverTo(e, e.b.object, e.a);
  DeliverTo(e, e.b.bodyObject, e.a);
}

void TriggerPairs::DeliverTo(const TriggerEvent& e, const Ref<SceneObject>& receiver,
                             const TriggerSide& other) {
  SceneObject* obj = receiver.get();
  if (!obj) return;
  const auto& components = obj->components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    // Any earlier hook may have destroyed the receiver, or ended the contact.
    if (!receiver) return;
    if (e.phase != TriggerPhase::End && !(other.collider && Current(e))) return;
    Component& c = *components[i];
    if (!c.isActiveAndEnabled()) continue;
    switch (e.phase) {
      case TriggerPhase::Begin:
        c.OnTriggerBegin(*other.raw);
        break;
      case TriggerPhase::Inside:
        c.OnTriggerInside(*other.raw);
        break;
      case TriggerPhase::End:
        c.OnTriggerEnd(*other.raw);
        break;
    }
  }
}

}  // namespace dd::physics
