#pragma once
// Internal to engine/physics.
//
// The overlapping trigger pairs and the delivery of their hooks. Events are queued first and
// delivered afterwards, so hooks may change anything; a collider switched off during delivery
// queues its own end events, which the same delivery pass then hands out.
#include <cstdint>
#include <vector>

#include "engine/scene/Ref.h"

namespace dd {
class Collider;
class SceneObject;
}  // namespace dd

namespace dd::physics {

enum class TriggerPhase { Begin, Inside, End };

struct TriggerPair {
  int a = -1, b = -1;            // collider slots
  std::uint32_t generation = 0;  // tells a reused entry from the pair an event was made for
  std::uint64_t seenStep = 0;    // last step in which the overlap was confirmed
  bool fresh = false;            // begun, not yet announced
  bool live = false;
};

// One side of a contact: the collider, its object and the object of the body it moves with
// (when that is another object).
struct TriggerSide {
  Ref<Collider> collider;
  Collider* raw = nullptr;  // still valid memory for an end event after its destruction
  Ref<SceneObject> object;
  Ref<SceneObject> bodyObject;
};

struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Inside;
  int pair = -1;
  std::uint32_t generation = 0;
  TriggerSide a, b;
};

class TriggerPairs {
 public:
  // Makes room for the pair list of collider slot `slot`.
  void EnsureSlot(int slot);
  [[nodiscard]] int Find(int a, int b) const;
  int Add(int a, int b, std::uint64_t step);
  void Remove(int pair);
  [[nodiscard]] const std::vector<int>& PairsOf(int slot) const {
    return bySlot_[static_cast<std::size_t>(slot)];
  }
  [[nodiscard]] TriggerPair& pair(int p) { return pairs_[static_cast<std::size_t>(p)]; }
  [[nodiscard]] int capacity() const { return static_cast<int>(pairs_.size()); }
  [[nodiscard]] int liveCount() const { return live_; }

  void Queue(TriggerEvent&& e) { queue_.push_back(std::move(e)); }
  // Delivers the queued events, unless a delivery is already running (it takes them over).
  void Flush();

 private:
  void Deliver(const TriggerEvent& e);
  void DeliverTo(const TriggerEvent& e, const Ref<SceneObject>& receiver, const TriggerSide& other);
  [[nodiscard]] bool Current(const TriggerEvent& e) const;

  std::vector<TriggerPair> pairs_;
  std::vector<int> free_;
  std::vector<std::vector<int>> bySlot_;
  std::vector<TriggerEvent> queue_;
  int live_ = 0;
  bool delivering_ = false;
};

}  // namespace dd::physics
