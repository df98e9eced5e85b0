#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace dd::game {

class WearableManager;

// The condition of a character's body: its parts, skin colour, fire and toilet paper.
class BodyManager : public Component {
  DD_COMPONENT(BodyManager)
 public:
  Ref<WearableManager> wearableManager;
  bool IsOnFire = false;

  void Fields(FieldVisitor& f) override;

  void UpdateBodyColor(const Color& color, bool isEnhancer);
};

}  // namespace dd::game
