#pragma once
// A row of objects sweeping from side to side in a travelling wave, like MoveCash but always
// moving, with a closer stagger and a full first sweep; its sweeps outlive the component.
#include <vector>

#include "engine/scene/Component.h"

namespace dd::game {

class WaveMotion : public Component {
  DD_COMPONENT(WaveMotion)
 public:
  std::vector<Ref<SceneObject>> Items;
  float XLimit = 1.0f;
  float Speed = 1.0f;

  static constexpr float kStagger = 0.25f;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;
};

}  // namespace dd::game
