#include "game/track/Hit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "game/track/TrackContact.h"

namespace dd::game {

void Hit::Fields(FieldVisitor& f) {
  f("_collider", _collider);
  f("rb", rb);
}

void Hit::OnTriggerBegin(Collider& other) {
  if (!IsPlayer(other)) return;
  if (_collider) _collider->SetTrigger(false);
  if (!rb) {
    rb = GetComponent<Rigidbody>();
    if (!rb) rb = gameObject().AddComponent<Rigidbody>();
  }
  rb->AddForce(Vec3{0, 0, 1}, ForceMode::Impulse);
  Ref<SceneObject> self(&gameObject());
  DelayedCall(
      [self] {
        if (self) self->SetActive(false);
      },
      kVanishAfter);
}

}  // namespace dd::game
