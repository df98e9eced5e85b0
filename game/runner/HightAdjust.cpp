/*
 * Turns the screen's aspect into a pull-back once, on the first frame, and adds it to the authored
 * camera offset. SetpBack later tweens from the values stored then, so it relies on that frame
 * having run.
 */
#include "game/runner/HightAdjust.h"

#include "engine/render/CameraSetup.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "game/runner/ScreenSize.h"

namespace dd::game {

namespace {
// 20 / 3 as the single-precision value the view was tuned with; with it a 3:4 screen lands on 0
// exactly.
constexpr float kAspectFactor = 6.6666665f;
constexpr float kMaxSteps = 5.0f;
constexpr float kTiltPerStep = 3.0f;
constexpr float kStepSeconds = 1.0f;
}  // namespace

void HightAdjust::Fields(FieldVisitor& f) {
  f("Offset", Offset);
  f("init", init);
  f("initAngle", initAngle);
}

float HightAdjust::AspectPullBack(float width, float height) {
  if (height <= 0.0f) return 0.0f;
  const float scaled = (width / height) * kAspectFactor;
  // An aspect of 0.7 scales to about 4.67 and gives -0.33; 0.5625 scales to 3.75 and is held at
  // -1.
  return Clamp(scaled - 5.0f, -1.0f, 0.0f);
}

void HightAdjust::OnCreate() { cam = GetComponent<CameraSetup>(); }

void HightAdjust::OnFirstFrame() {
  // Must be read before AdjustHeight overwrites the camera's offset, or the pull-back would become
  // part of the authored value.
  if (cam) init = cam->offset;
  initAngle = transform().localEulerAngles();
  AdjustHeight();
}

void HightAdjust::AdjustHeight() {
  const Vec2 screen = ScreenSize(world());
  const float a = AspectPullBack(screen.x, screen.y);
  Offset = {0.0f, 0.0f, a};
  if (cam) cam->offset = {init.x, init.y, init.z + a};
}

void HightAdjust::SetpBack(float steps) {
  const float s = Clamp(steps, 0.0f, kMaxSteps);
  if (!cam) return;
  TweenSystem& tweens = Tweens(world());
  tweens.Field(*cam, cam->offset, init + Offset - Vec3{0.0f, 0.0f, s}, kStepSeconds);
  tweens.RotateLocal(transform(), initAngle + Vec3{kTiltPerStep * s, 0.0f, 0.0f}, kStepSeconds);
}

}  // namespace dd::game
