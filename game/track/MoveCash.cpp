/*
 * Starts one delayed tween per item towards the left limit, and its completion starts an endless
 * sweep between both limits. Disabling or destroying the component stops them all.
 */
#include "game/track/MoveCash.h"

#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"

namespace dd::game {

void MoveCash::Fields(FieldVisitor& f) {
  f("Items", Items);
  f("XLimit", XLimit);
  f("Speed", Speed);
  f("CanMove", CanMove);
}

void MoveCash::OnFirstFrame() {
  if (!CanMove) return;
  TweenSystem& tweens = Tweens(world());
  for (std::size_t i = 0; i < Items.size(); ++i) {
    Ref<SceneObject> item = Items[i];
    if (!item) continue;
    // Half the time suits half the distance: from x 0 with XLimit 1 and Speed 1, this leg covers 1
    // unit in 0.5 seconds and later ones 2 units in 1 second, the same pace.
    tweens.MoveX(item->transform(), -XLimit, Speed * 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(static_cast<float>(i) * kStagger)
        .OnComplete([this, item] {
          Tweens(world())
              .MoveX(item->transform(), XLimit, Speed)
              .SetEase(Ease::Linear)
              .SetLoops(-1, LoopType::Yoyo);
        })
        .SetLink(*this);
  }
}

void MoveCash::OnDisable() { KillItemTweens(); }

void MoveCash::OnDestroy() { KillItemTweens(); }

// The endless sweeps are not linked to this component, so they are found by their target
// transforms.
void MoveCash::KillItemTweens() {
  TweenSystem& tweens = Tweens(world());
  for (const Ref<SceneObject>& item : Items)
    if (item) tweens.KillTweensOf(item->transform());
}

}  // namespace dd::game
