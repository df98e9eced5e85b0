/*
 * Shows one jewellery set at a time by hiding all of them and then activating the chosen one, with
 * a particle effect on each change. Empty references are tolerated throughout.
 */
#include "game/appearance/JeweleryManager.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"

namespace dd::game {

void JeweleryManager::Fields(FieldVisitor& f) {
  f("AllJewelery", AllJewelery);
  f("PoofFx", PoofFx);
}

void JeweleryManager::OnFirstFrame() {
  if (PoofFx) PoofFx->gameObject().SetActive(false);
  for (auto& set : AllJewelery)
    if (set) set->SetActive(false);
}

void JeweleryManager::SetJewelery(int Index) {
  if (Index < 1 || Index > static_cast<int>(AllJewelery.size())) {
    LogWarn("{}: jewellery set {} asked for; there are sets 1..{}", gameObject().Path(), Index,
            AllJewelery.size());
    return;
  }
  // Runs only after the range check, so a bad index leaves the current set showing.
  for (auto& set : AllJewelery)
    if (set) set->SetActive(false);
  if (SceneObject* chosen = AllJewelery[static_cast<std::size_t>(Index - 1)].get()) chosen->SetActive(true);
  if (PoofFx) {
    // The effect's object was hidden on the first frame, so it is activated before playing.
    PoofFx->gameObject().SetActive(true);
    PoofFx->Play();
  }
}

}  // namespace dd::game
