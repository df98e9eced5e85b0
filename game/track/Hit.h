#pragma once
// A knock-over obstacle: the player running into it turns it solid and sends it flying forward
// on a rigid body of its own; two seconds later it is gone. The rival runs through it. The body
// is made, switched off, when the obstacle is, so the hit itself only switches it on.
#include "engine/scene/Component.h"

namespace dd {
class Collider;
class Rigidbody;
}  // namespace dd

namespace dd::game {

class Hit : public Component {
  DD_COMPONENT(Hit)
 public:
  static constexpr float kVanishAfter = 2.0f;  // seconds of scaled time

  Ref<Collider> _collider;
  Ref<Rigidbody> rb;

  void Fields(FieldVisitor& f) override;
  void OnCreate() override;
  void OnTriggerBegin(Collider& other) override;

 private:
  void Vanish();
};

}  // namespace dd::game
