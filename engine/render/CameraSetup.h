#pragma once
// A way of looking at the scene that takes over a camera while its object is active: the judging
// view, the winner's view, the follow view. The most recently activated set-up that is still
// active drives the camera; when it is deactivated the one activated before it takes over again.
//
// View position: with `Follow`, the followed object's world position plus `offset` in world
// axes; without, this object's world position plus `offset` in this object's own axes (so a
// fixed set-up steps back along its own view direction). View rotation: looking at `LookAt`
// when set, else this object's world rotation. `offset` is public for components that adjust the
// view (a narrow screen pulls it back).
//
// A take-over blends from the camera's pose at that moment over `blendTime` seconds of scaled
// time (eased in and out) when another set-up was driving the camera; otherwise it cuts. The
// RenderWorld applies set-ups once per frame after every AfterUpdate (in its label phase), so a
// rig moved after the frame is followed in the same frame.
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace dd {

class CameraSetup : public Component {
  DD_COMPONENT(CameraSetup)
 public:
  Ref<SceneObject> Follow;
  Ref<SceneObject> LookAt;
  Vec3 offset{0, 0, 0};
  float blendTime = 0.0f;
  float fieldOfView = 0.0f;  // above 0: the camera's field of view while this set-up drives it
  Ref<Camera> camera;        // the camera driven; the main camera when unset

  struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
  };

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  [[nodiscard]] Pose ViewPose() const;
  // This set-up drives the camera now.
  [[nodiscard]] bool IsLive() const;
};

}  // namespace dd
