/*
 * Colours the pool and sets its surface drifting on the first frame, then sends runners through it
 * on contact. The pool's own collider is left on, so a second runner can still enter after the
 * first.
 */
#include "game/track/PaintPool.h"

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/appearance/SetColor.h"
#include "game/runner/PlayerManager.h"
#include "game/track/TrackContact.h"

namespace dd::game {

void PaintPool::Fields(FieldVisitor& f) {
  f("PoolColor", PoolColor);
  f("Pool", Pool);
  f("SecondPool", SecondPool);
}

void PaintPool::OnFirstFrame() {
  Pool->color = PoolColor;
  Pool->Set();
  Renderer* surface = Pool->_renderer.get();
  Material* m = surface ? surface->material() : nullptr;
  // Without a renderer or material the pool merely lacks its drift; contact still works.
  if (!m) return;
  // The offset moves 10 in 20 seconds, half a texture height per second. Starting from zero, it
  // ends on a whole number of repeats, so with a repeating texture the restart shows no jump.
  Tweens(world())
      .To(
          *surface, [m] { return m->mainTextureOffset; }, [m](Vec2 v) { m->mainTextureOffset = v; },
          kWaveOffset, kWaveTime)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);
}

void PaintPool::OnTriggerBegin(Collider& other) {
  // The partner shuts whatever stepped in: the pair is one choice.
  if (SecondPool) SecondPool->SetEnabled(false);
  PlayerManager* runner = RunnerFor(other);
  if (!runner) return;
  runner->MoveThroughPool(PoolColor, transform());
}

}  // namespace dd::game
