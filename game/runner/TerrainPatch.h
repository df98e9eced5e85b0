#pragma once
// A washing patch on the track: a runner that crosses it loses its smell. The player's wash is
// also stored, so its next level starts clean; the rival's only lasts the run.
#include "engine/scene/Component.h"

namespace dd::game {

class TerrainPatch : public Component {
  DD_COMPONENT(TerrainPatch)
 public:
  void OnTriggerBegin(Collider& other) override;
};

}  // namespace dd::game
