#pragma once
// Names the whole game agrees on.
namespace dd::game {

struct GameConstants {
  // The tag of the player character's collider; every trigger volume reacts only to it.
  static constexpr const char* Tag_Player = "Player";
};

}  // namespace dd::game
