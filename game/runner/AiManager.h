#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace dd::game {

class PlayerManager;

// Runs the rival along the level's path points.
class AiManager : public Component {
  DD_COMPONENT(AiManager)
 public:
  Ref<PlayerManager> Manager;
  std::vector<Ref<SceneObject>> AINavPoints;

  void Fields(FieldVisitor& f) override;

  // Called once per scene set-up, after the player's.
  void Init();
};

}  // namespace dd::game
