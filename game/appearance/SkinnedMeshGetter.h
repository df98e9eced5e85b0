#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace dd::game {

// The bones of a catalogue item's skinned renderer, captured when the character is authored, so
// a mesh swapped in later can be bound to this character's skeleton again.
class SkinnedMeshGetter : public Component {
  DD_COMPONENT(SkinnedMeshGetter)
 public:
  std::vector<Ref<SceneObject>> Bones;
  Ref<SceneObject> RootBone;

  void Fields(FieldVisitor& f) override {
    f("Bones", Bones);
    f("RootBone", RootBone);
  }

  // Authoring: Bones and RootBone = those of the skinned renderer on this object (unchanged when
  // there is none).
  void GetValues();
};

}  // namespace dd::game
