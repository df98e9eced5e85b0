#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// Binds the item's skinned renderer to the bones its SkinnedMeshGetter captured; run after every
// mesh swap, since a mesh from a pickup knows nothing of this character's skeleton.
class SkinnedMeshSetter final : public Component {
  DD_COMPONENT(SkinnedMeshSetter)
 public:
  // Without a skinned renderer or a getter on this object: an error naming the object, and the
  // renderer keeps its binding.
  void Set();
};

}  // namespace dd::game
