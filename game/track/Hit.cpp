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

void Hit::OnCreate() {
  if (!rb) rb = GetComponent<Rigidbody>();
  if (!rb) rb = gameObject().AddComponent<Rigidbody>(false);
}

void Hit::OnTriggerBegin(Collider& other) {
  if (!IsPlayer(other)) return;
  if (_collider) _collider->SetTrigger(false);
  if (!rb) rb = gameObject().AddComponent<Rigidbody>();  // its body was destroyed meanwhile
  // Switched on after the collider turned solid, so the body takes it as its shape.
  rb->SetEnabled(true);
  rb->AddForce(Vec3{0, 0, 1}, ForceMode::Impulse);
  // The call ends with this component, so it never reaches a destroyed obstacle; a bare `this`
  // keeps the callable small enough to need no allocation of its own.
  DelayedCall([this] { Vanish(); }, kVanishAfter);
}

void Hit::Vanish() { gameObject().SetActive(false); }

}  // namespace dd::game
