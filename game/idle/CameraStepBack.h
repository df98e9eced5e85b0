#pragma once
// Lets an authored event step a camera set-up back by a set amount: content handlers take no
// arguments, so the amount lives here. A zone's OnUnlock names it
// ({"handler": "CameraStepBack.SetpBack", "target": {"ref": "<the zone>"}}) so the view widens
// as the area grows.
#include "engine/scene/Component.h"

namespace dd::game {

class HightAdjust;

class CameraStepBack : public Component {
  DD_COMPONENT(CameraStepBack)
 public:
  Ref<HightAdjust> View;
  // Units back from the authored view (HightAdjust takes 0..5); calls do not add up.
  float Steps = 1.0f;

  void Fields(FieldVisitor& f) override;
  void SetpBack();
};

}  // namespace dd::game
