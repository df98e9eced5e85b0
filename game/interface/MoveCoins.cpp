/*
 * Drives one coin through its flight as a single coroutine: pop up, pause, fly, refresh the cash
 * counter, shrink, go home. Move sets the start pose and starts it, and Destination is asked again
 * each frame, so a moving target is followed.
 */
#include "game/interface/MoveCoins.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/interface/UIManager.h"

namespace dd::game {

void MoveCoins::Fields(FieldVisitor& f) {
  f("speed", speed);
  f("target", target);
  f("IsWordPosition", IsWordPosition);
  f("behavior", behavior);
  f("RT", RT);
  f("CashHolder", CashHolder);
}

void MoveCoins::Move(const Vec3& pos) {
  gameObject().SetActive(true);
  Transform& rt = RT->transform();
  rt.SetLocalPosition(pos);
  // Set anew for each launch, because the previous flight left the scale at zero.
  rt.SetLocalScale(Vec3(1.0f / 1.5f));
  // Only after `pos` is applied, which is local to the old parent.
  if (target) transform().SetParent(&target->transform(), true);
  StartSequence(WaitingToMove());
}

Vec3 MoveCoins::Destination(const Vec3& fallback) const {
  if (!target) return fallback;
  if (IsWordPosition) {
    const GameManager* gm = GameManager::Instance;
    if (gm && gm->MainCamera)
      return gm->MainCamera->WorldToScreenPoint(target->transform().position());
    return fallback;
  }
  return target->transform().position();
}

Sequence MoveCoins::WaitingToMove() {
  Transform& rt = RT->transform();

  const Vec3 s0 = rt.localScale();
  for (float t = 0.0f; t < 1.0f;) {
    // Grows over 0.1 s; the clamp makes it end exactly on s0.
    t += time().DeltaTime() * 10.0f;
    rt.SetLocalScale(s0 * Clamp(t, 0.0f, 1.0f));
    co_await NextFrame{};
  }

  co_await delay;

  const Vec3 p0 = rt.position();
  for (float t = 0.0f; t < 1.0f;) {
    t += time().DeltaTime() * speed;
    // Without a usable target this is p0 itself, and the coin stays put.
    const Vec3 d = Destination(p0);
    rt.SetPosition(p0 + (d - p0) * behavior.Evaluate(t));
    co_await NextFrame{};
  }

  // The counter shows the stored cash as each coin lands, not when the burst starts.
  if (GameManager::Instance && GameManager::Instance->UI) GameManager::Instance->UI->UpdateCash();

  const Vec3 s1 = rt.localScale();
  for (float t = 0.0f; t < 1.0f;) {
    t += 2.0f * time().DeltaTime();
    if (IsWordPosition && target) rt.SetPosition(Destination(rt.position()));
    rt.SetLocalScale(s1 * (1.0f - Clamp(t, 0.0f, 1.0f)));
    co_await NextFrame{};
  }

  // Going inactive marks the coin free, so it returns to its holder first.
  if (CashHolder) transform().SetParent(&CashHolder->transform(), true);
  gameObject().SetActive(false);
}

}  // namespace dd::game
