#pragma once
// A booster patch: it takes over the first runner that touches it and carries it to its end
// point, through the air (a jump) or along the track (a slide), then hands control back. While
// carried the runner's collider is off, so nothing under the arc reacts to it. A patch works once.
#include "engine/scene/Component.h"

namespace dd::game {

class PlayerManager;

DD_ENUM(BoosterType, Jump = 0, Slide = 1)

class JumpPatch : public Component {
  DD_COMPONENT(JumpPatch)
 public:
  static constexpr float kBoostTime = 1.5f;  // seconds
  static constexpr float kJumpPower = 4.0f;

  BoosterType PatchType = BoosterType::Jump;
  Ref<SceneObject> BoosterEndPoint;
  bool ShowTutorial = false;
  Ref<SceneObject> tutorial;
  // The runner being boosted.
  Ref<PlayerManager> player;
  Ref<Collider> col;

  void Fields(FieldVisitor& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnTriggerBegin(Collider& other) override;

 private:
  void Boost(PlayerManager& runner);
  static void Land(PlayerManager& runner);
};

}  // namespace dd::game
