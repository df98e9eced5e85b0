#include "game/runner/PlayerMovement.h"

#include <cmath>

#include "engine/content/ComponentValidators.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/GameManager.h"
#include "game/runner/CamFollow.h"
#include "game/runner/FixedTouchField.h"

namespace dd::game {

namespace {
// The sideways velocity settles on its target in about this time.
constexpr float kSideSmoothTime = 0.1f;
// Scales a step's drag into a sideways velocity.
constexpr float kSideGain = 70.0f;
// A drag beyond this fraction of the screen width in one step holds the heading.
constexpr float kSwipeHold = 0.1f;
constexpr float kHeadingReturnRate = 4.0f;
constexpr float kTurnRate = 5.0f;
}  // namespace

void PlayerMovement::Fields(FieldVisitor& f) {
  f("ForwordSpeed", ForwordSpeed);
  f("TurnSpeed", TurnSpeed);
  f("TurnAngle", TurnAngle);
  f("MoveBehavior", MoveBehavior);
  f("TempStop", TempStop);
  f("CanCameraFollow", CanCameraFollow);
  f("DesireMoveDir", DesireMoveDir);
  f("DesireAngle", DesireAngle);
  f("CenterPoint", CenterPoint);
  f("RampWidth", RampWidth);
  f("minWidth", minWidth);
  f("maxWidth", maxWidth);
  f("CanMoveForword", CanMoveForword);
  f("CanMoveHorizontal", CanMoveHorizontal);
  f("desireHight", desireHight);
  f("SlowTimer", SlowTimer);
  f("TempSpeed", TempSpeed);
  f("_MinValue", _MinValue);
  f("_MaxValue", _MaxValue);
  f("DesireTempVelocity", DesireTempVelocity);
}

void PlayerMovement::Init() {
  CanMoveForword = true;
  CanMoveHorizontal = true;
  TempStop = true;
  CanCameraFollow = true;
  desireHight = transform().localPosition().y;
}

void PlayerMovement::OnFirstFrame() {
  minWidth = CenterPoint - RampWidth;
  maxWidth = CenterPoint + RampWidth;
}

void PlayerMovement::PhysicsStep() {
  if (TempStop) return;
  Steer(time().DeltaTime());
}

void PlayerMovement::Steer(float dt) {
  const float drag = FixedTouchField::NormTouchDist().x;
  const float turnAngle = static_cast<float>(TurnAngle);

  DesireAngle.x = 0.0f;
  DesireAngle.y += drag * static_cast<float>(TurnSpeed);

  // Near the left edge little left turn is allowed, near the right edge little right turn.
  const float x = transform().position().x;
  const float w = 1.5f * RampWidth;
  if (w > 0.0f) {
    _MinValue = Clamp01((x - minWidth) / w);
    _MaxValue = Clamp01((maxWidth - x) / w);
  } else {
    _MinValue = _MaxValue = 0.0f;  // a track without width allows no turn at all
  }
  DesireAngle.y = Clamp(DesireAngle.y, -_MinValue * turnAngle, _MaxValue * turnAngle);
  if (!CanMoveHorizontal) {
    DesireAngle.y = 0.0f;
  } else if (!(FixedTouchField::Pressed && std::fabs(drag) > kSwipeHold)) {
    // The heading drifts back to straight ahead unless a fast swipe holds it.
    DesireAngle.y += (0.0f - DesireAngle.y) * Clamp01(kHeadingReturnRate * dt);
  }

  Transform& t = transform();
  t.SetLocalRotation(Nlerp(t.localRotation(), Euler(DesireAngle), kTurnRate * dt));

  DesireMoveDir.z = CanMoveForword ? ForwordSpeed * MoveBehavior.Evaluate(1.0f) : 0.0f;

  const float target = dt * (drag * static_cast<float>(TurnSpeed)) * kSideGain;
  DesireMoveDir.x = CanMoveHorizontal ? SmoothDamp(DesireMoveDir.x, target, DesireTempVelocity,
                                                   kSideSmoothTime, kInfinity, dt)
                                      : 0.0f;
}

void PlayerMovement::Update() {
  const float dt = time().DeltaTime();
  HandleSpeed(dt);
  if (!TempStop) Move(dt);
}

void PlayerMovement::HandleSpeed(float dt) {
  if (SlowTimer <= 0.0f) return;
  SlowTimer -= dt;
  if (ForwordSpeed == TempSpeed) StartSequence(SpeedLerp(ForwordSpeed, TempSpeed * 0.5f, 5.0f));
  if (SlowTimer <= 0.0f) {
    StartSequence(SpeedLerp(ForwordSpeed, TempSpeed, 8.0f));
    SlowTimer = 0.0f;
  }
}

void PlayerMovement::Move(float dt) {
  Transform& t = transform();
  t.SetPosition(t.position() + DesireMoveDir * dt);
  const Vec3 local = t.localPosition();
  t.SetLocalPosition({Clamp(local.x, minWidth, maxWidth), desireHight, local.z});
}

void PlayerMovement::AfterUpdate() {
  if (!CanCameraFollow) return;
  // A runner in a world without the main scene's hub (a test rig) has no camera to drive.
  GameManager* gm = GameManager::Instance;
  if (gm && gm->MovingCamera) gm->MovingCamera->follow();
}

Sequence PlayerMovement::SpeedLerp(float before, float after, float speed) {
  float t = 0.0f;
  while (t <= 1.0f) {
    t += time().DeltaTime() * speed;
    ForwordSpeed = before + Clamp01(t) * (after - before);
    co_await NextFrame{};
  }
}

void PlayerMovement::Validate(Component& component, ValidatorReport& report) {
  const auto& m = static_cast<PlayerMovement&>(component);
  if (m.RampWidth <= 0.0f)
    report.Error("RampWidth", "must be above 0: the runner would be pinned to the centre line");
}

}  // namespace dd::game
