/*
 * Polls touches each frame against an unscaled timer. The static flag outlives the object, so once
 * it is cleared, later instances deactivate themselves on their first frame.
 */
#include "game/monetisation/AvoidAppOpen.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/monetisation/AdsManager.h"

namespace dd::game {

void AvoidAppOpen::Fields(FieldVisitor& f) { f("timer", timer); }

void AvoidAppOpen::OnFirstFrame() {
  if (!flag) gameObject().SetActive(false);
}

void AvoidAppOpen::Update() {
  // Unscaled time keeps the grace second running while the game is paused or slowed.
  timer += time().unscaledDeltaTime;
  if (timer <= kGrace || !flag) return;
  const Input* input = world().GetSystem<Input>();
  if (!input || input->touchCount() < 1) return;
  flag = false;
  gameObject().SetActive(false);
  AdsManager::Instance->SetAppOpenAutoShow(false);
}

}  // namespace dd::game
