#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace dd::game {

// Removes the listed objects on its first frame when told to (scene dressing that only the
// editor view needs).
class ItemsRemover : public Component {
  DD_COMPONENT(ItemsRemover)
 public:
  std::vector<Ref<SceneObject>> Items;
  bool DestroyOnStart = false;

  void Fields(FieldVisitor& f) override {
    f("Items", Items);
    f("DestroyOnStart", DestroyOnStart);
  }
  void OnFirstFrame() override;
};

}  // namespace dd::game
