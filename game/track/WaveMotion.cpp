/*
 * Starts two chained tweens per item at the first frame: one sweep to -XLimit, then an endless
 * yoyo to XLimit and back. The callback captures values and the item's Ref, not the component.
 */
#include "game/track/WaveMotion.h"

#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"

namespace dd::game {

void WaveMotion::Fields(FieldVisitor& f) {
  f("Items", Items);
  f("XLimit", XLimit);
  f("Speed", Speed);
}

void WaveMotion::OnFirstFrame() {
  TweenSystem& tweens = Tweens(world());
  const float limit = XLimit;
  const float speed = Speed;
  for (std::size_t i = 0; i < Items.size(); ++i) {
    Ref<SceneObject> item = Items[i];
    // An empty slot still uses up its index, so with slot 1 empty, item 2 still waits 0.5 s.
    if (!item) continue;
    // Not linked to the component: the sweep goes on when it is disabled or gone.
    tweens.MoveX(item->transform(), -limit, speed)
        .SetEase(Ease::Linear)
        .SetDelay(static_cast<float>(i) * kStagger)
        .OnComplete([item, limit, speed] {
          // The item may have been destroyed during its first sweep.
          if (!item) return;
          Tweens(item->world())
              .MoveX(item->transform(), limit, speed)
              .SetEase(Ease::Linear)
              .SetLoops(-1, LoopType::Yoyo);
        });
  }
}

}  // namespace dd::game
