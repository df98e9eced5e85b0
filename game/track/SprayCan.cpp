/*
 * The can and its spray are tinted once, from SprayColor directly, while a runner's hair takes
 * HairColor(). IgnoreColor therefore changes only the hair, not how the can looks.
 */
#include "game/track/SprayCan.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "game/appearance/SetColor.h"
#include "game/appearance/WearableManager.h"
#include "game/runner/PlayerManager.h"
#include "game/track/TrackContact.h"

namespace dd::game {

void SprayCan::Fields(FieldVisitor& f) {
  f("SprayColor", SprayColor);
  f("IgnoreColor", IgnoreColor);
  f("CanBody", CanBody);
  f("SprayFX", SprayFX);
}

void SprayCan::OnFirstFrame() {
  CanBody->color = SprayColor;
  CanBody->Set();
  SprayFX->startColor = SprayColor;
}

void SprayCan::OnTriggerBegin(Collider& other) {
  PlayerManager* runner = RunnerFor(other);
  // Scenery, or a contact with no GameManager, resolves to null.
  if (!runner) return;
  runner->WearableManager->UpdateHairColor(HairColor());
}

}  // namespace dd::game
