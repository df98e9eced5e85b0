#pragma once
// The doll box as it comes: its body with two doors and its decoration. A chosen skin replaces
// the decoration; the doors close over the packed doll.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"

namespace dd::game {

class DefaultBox : public Component {
  DD_COMPONENT(DefaultBox)
 public:
  static constexpr float kDoorTime = 1.0f;  // seconds

  Ref<SceneObject> LeftDoor;
  Ref<SceneObject> RightDoor;
  std::vector<Ref<SceneObject>> AllItems;

  void Fields(FieldVisitor& f) override;

  // Hides the decoration, for a skin to take its place.
  void DisableBox();
  // Shows the decoration again, when the player goes back to the plain box.
  void EnableBox();
  // After `delay` seconds both doors swing shut together; then `OnComplete` runs (if given).
  void CloseDoors(std::function<void()> OnComplete, float delay);

 private:
  Sequence CloseDoorsAfter(std::function<void()> onComplete, float delay);
};

}  // namespace dd::game
