#pragma once
// The done button of the customisation panel: each press moves on to the next enabled list, and
// the last one closes the customisation with hearts and confetti on the doll box, after which the
// level completes. A hint points at it until it is first pressed on a girl's level.
#include "engine/scene/Component.h"

namespace dd {
class Button;
}

namespace dd::game {

class CustomizationManager;

class DoneBtn final : public Component {
  DD_COMPONENT(DoneBtn)
 public:
  static constexpr const char* kTutorialKey = "Customization_Tutorial";
  // The button shows up this long after the panel is first shown in a load of the scene.
  static constexpr float kShowDelay = 5.0f;

  Ref<Button> Btn;
  Ref<CustomizationManager> Cm;
  bool Flag_1 = false;  // the doll-box list has been offered
  bool Flag_2 = false;  // the pose list has been offered
  Ref<SceneObject> Tutorial;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;

  void DoneCustomization();
  Sequence CloseCustomization();

 private:
  void HideJeweleryCam();
  // Only while the panel is up: a press that hid it (the jewellery step) leaves the completion to
  // the ending.
  void Close();
};

}  // namespace dd::game
