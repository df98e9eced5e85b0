#pragma once
// One pooled coin of a coin burst: it pops up where it was launched, rests, flies to its target
// and shrinks away there, then returns to the generator that holds it. A coin is free while its
// object is inactive.
#include <functional>

#include "engine/core/AnimationCurve.h"
#include "engine/scene/Component.h"

namespace dd {
class RectTransform;
}

namespace dd::game {

class MoveCoins : public Component {
  DD_COMPONENT(MoveCoins)
 public:
  // Flight rate: the flight lasts 1 / speed seconds.
  float speed = 10.0f;
  Ref<SceneObject> target;
  // The target is a world object: the coin flies to the main camera's screen point of it (an
  // overlay interface's world is its screen) instead of to the target's interface position.
  bool IsWordPosition = false;
  // Progress along the flight over its time [0, 1]; values outside [0, 1] overshoot.
  AnimationCurve behavior;
  Ref<RectTransform> RT;
  // Where the coin returns after its flight; set by the generator.
  Ref<SceneObject> CashHolder;
  std::function<void()> OnComplete;

  // The pause between popping up and flying, shared by every coin.
  static inline const Wait delay{0.5f};

  void Fields(FieldVisitor& f) override;

  // Launches the coin from `pos`, a local position under the generator that still holds it.
  void Move(const Vec3& pos);

 private:
  Sequence WaitingToMove();
  // Where the flight ends this frame (it follows a moving target).
  [[nodiscard]] Vec3 Destination(const Vec3& fallback) const;
};

}  // namespace dd::game
