#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

namespace dd::game {

// The popup that offers to fix a doll that does not pass, for a rewarded advert.
class DollFixOffer : public Component {
  DD_COMPONENT(DollFixOffer)
 public:
  bool FixAllDoll = true;  // the whole doll, or only its fire
  Ref<Text> PopupTitleText;

  void Fields(FieldVisitor& f) override {
    f("FixAllDoll", FixAllDoll);
    f("PopupTitleText", PopupTitleText);
  }
};

}  // namespace dd::game
