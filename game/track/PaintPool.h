#pragma once
// A coloured pool the runner wades through and comes out of in the pool's colour. Pools are
// laid in pairs: stepping into one shuts the other.
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dd::game {

class SetColor;

class PaintPool : public Component {
  DD_COMPONENT(PaintPool)
 public:
  // The surface's texture drifts this far, over this long, and starts again.
  static constexpr Vec2 kWaveOffset{0.0f, 10.0f};
  static constexpr float kWaveTime = 20.0f;

  Color PoolColor = Color::White();
  Ref<SetColor> Pool;
  Ref<Collider> SecondPool;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;
  void OnTriggerBegin(Collider& other) override;
};

}  // namespace dd::game
