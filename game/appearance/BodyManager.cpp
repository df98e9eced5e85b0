#include "game/appearance/BodyManager.h"

#include "engine/scene/SceneObject.h"
#include "game/appearance/WearableManager.h"

namespace dd::game {

void BodyManager::Fields(FieldVisitor& f) {
  f("wearableManager", wearableManager);
  f("IsOnFire", IsOnFire);
}

void BodyManager::UpdateBodyColor(const Color& color, bool isEnhancer) {
  (void)color;
  (void)isEnhancer;
}

}  // namespace dd::game
