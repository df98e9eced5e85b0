#pragma once
// A fashion house on some tracks: running through it offers a full doll fix for a rewarded
// advert, straight away and without halting the runner.
#include "engine/scene/Component.h"

namespace dd::game {

class FashionHouse : public Component {
  DD_COMPONENT(FashionHouse)
 public:
  static constexpr const char* kPlacement = "Fashion_House_Doll_Fix";
  static constexpr const char* kEvent = "Fashion_House";

  Ref<SceneObject> AdIcon;
  Ref<SceneObject> LeftDoor;
  Ref<SceneObject> RightDoor;

  void Fields(FieldVisitor& f) override;
  void OnTriggerBegin(Collider& other) override;

  void Reward();
};

}  // namespace dd::game
