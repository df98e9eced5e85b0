#pragma once
// The rival: a second runner whose own steering and camera are off. On the player's first touch
// it follows the level's path points, straight from one to the next at its forward speed,
// ignoring the finger, the track's width and the heading; height changes made by other parts
// (grown legs) apply while it runs.
#include <vector>

#include "engine/scene/Component.h"

namespace dd::game {

class PlayerManager;

class AiManager : public Component {
  DD_COMPONENT(AiManager)
 public:
  // The tag the rival's collider bears; track volumes test for it.
  static constexpr const char* Tag_AI = "AI";

  Ref<PlayerManager> Manager;
  // The path, copied from the current level at set-up.
  std::vector<Ref<SceneObject>> AINavPoints;

  void Fields(FieldVisitor& f) override;

  // Sets the rival up on levels that have one; elsewhere nothing happens.
  void Init();
  // The rival's runner started: the path takes over its movement.
  void StartAINav();
  // Runs to path point `waypointIndex`, then on to the next; past the last it stays.
  void MovePlayer(int waypointIndex);
};

}  // namespace dd::game
