#pragma once
// A row of objects sweeping from side to side in a travelling wave: each entry starts its sweep
// a little later than the one before it.
#include <vector>

#include "engine/scene/Component.h"

namespace dd::game {

class MoveCash : public Component {
  DD_COMPONENT(MoveCash)
 public:
  std::vector<Ref<SceneObject>> Items;
  // The sweep goes from world x = -XLimit to +XLimit.
  float XLimit = 1.0f;
  // Seconds of one sweep from one side to the other.
  float Speed = 1.0f;
  bool CanMove = true;

  static constexpr float kStagger = 0.7f;  // seconds between the starts of two entries

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void KillItemTweens();
};

}  // namespace dd::game
