/*
 * Destroys the listed objects on the first frame if the flag is set, skipping empty references.
 */
#include "game/appearance/ItemsRemover.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd::game {

void ItemsRemover::OnFirstFrame() {
  if (!DestroyOnStart) return;
  for (auto& item : Items)
    if (item) world().Destroy(item.get());
}

}  // namespace dd::game
