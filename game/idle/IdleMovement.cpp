/*
 * Turns joystick input into walking in two stages: Update samples the axes once a frame, and
 * PhysicsStep turns the latest sample into a heading, a rotation and a velocity. AllowMovement
 * gates both stages, so while it is off a touch does not dismiss the idle hint either.
 */
#include "game/idle/IdleMovement.h"

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/idle/IdleManager.h"

namespace dd::game {

void IdleMovement::Fields(FieldVisitor& f) {
  f("RB", RB);
  f("MainCam", MainCam);
  f("Anim", Anim);
  f("AllowMovement", AllowMovement);
  f("_RotationSpeed", _RotationSpeed);
  f("_MoveSpeed", _MoveSpeed);
  f("_Horizontal", _Horizontal);
  f("_Vertical", _Vertical);
  f("cameraForward", cameraForward);
  f("cameraRight", cameraRight);
  f("movement", movement);
  f("newVelocity", newVelocity);
}

Vec3 IdleMovement::Normalized(const Vec3& v) {
  const float length = glm::length(v);
  // The threshold avoids dividing by a length near zero, which would give a meaningless direction.
  return length > 1e-5f ? v / length : Vec3(0.0f);
}

void IdleMovement::Update() {
  if (!AllowMovement) return;
  if (const Input* input = world().GetSystem<Input>()) {
    _Horizontal = input->GetAxis("Horizontal");
    _Vertical = input->GetAxis("Vertical");
    if (input->pointer().down && IdleManager::Instance) IdleManager::Instance->DisableTutorial();
  }
  Anim->SetFloat("Speed", glm::length(RB->velocity()));
}

void IdleMovement::PhysicsStep() {
  if (!AllowMovement) return;
  const Transform& cam = MainCam->transform();
  Vec3 f = cam.forward();
  Vec3 r = cam.right();
  // Flattened before normalising, so a camera pitched down neither tilts the walk nor shortens its
  // forward part.
  f.y = 0.0f;
  r.y = 0.0f;
  cameraForward = Normalized(f);
  cameraRight = Normalized(r);
  // Normalised, so the deflection picks only the direction: a half push walks at full speed.
  movement = Normalized(cameraForward * _Vertical + cameraRight * _Horizontal);
  // Movement has length 1 or 0 here; at 0 there is no heading to look along, so the body keeps its
  // facing.
  if (glm::dot(movement, movement) >= 1e-10f) {
    const Quat target = LookRotation(movement, kVec3Up);
    // Covers a fraction of the remaining turn: a 0.02 s step at rotation speed 10 closes a fifth
    // of it.
    RB->MoveRotation(Slerp(RB->rotation(), target, time().fixedDeltaTime * _RotationSpeed));
  }
  newVelocity = movement * _MoveSpeed;
  RB->SetVelocity(newVelocity);
}

}  // namespace dd::game
