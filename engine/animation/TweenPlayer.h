#pragma once
// An authored list of tween steps played by the world's TweenSystem whenever the component is
// enabled: the reference display's adjusting and ending animations are tween players. Playing
// again (re-enabling) first puts every value the steps drive back where it was when the player
// first played, so the animation always starts from the same place.
//
// Steps run in order: a step starts when everything before it has ended, or, with `Join`, when
// the step before it starts; its own `Delay` comes on top. An endless step counts as one loop for
// the steps after it and keeps looping while they play. Disabling the player stops its tweens
// where they are. Needs the world's tween system (InstallTweens when the world is made).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTypes.h"

namespace dd {

class SceneObject;

// What a step drives on its target. The single-axis kinds take that axis of `EndValue`; the
// rotations take euler degrees; the jumps land on `EndValue` with `JumpPower` and `NumJumps`.
DD_ENUM(TweenProperty, Position, LocalPosition, LocalPositionX, LocalPositionY, LocalPositionZ,
        Rotation, LocalRotation, Scale, Jump, LocalJump)

// Authored as {"Target": {"ref": "Doll"}, "Property": "LocalPosition", "EndValue": [0, 1, 0],
// "Duration": 0.5, "Ease": "OutBack", "Delay": 0, "Loops": 1, "LoopType": "Yoyo", "Relative":
// false, "Join": false, "RotateMode": "Shortest", "JumpPower": 1, "NumJumps": 1}.
struct TweenStep {
  Ref<SceneObject> target;  // none: the player's own object
  TweenProperty property = TweenProperty::LocalPosition;
  Vec3 endValue{0, 0, 0};
  float duration = 1.0f;
  Ease ease = kDefaultEase;
  float delay = 0.0f;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool join = false;
  RotateMode rotateMode = RotateMode::Shortest;
  float jumpPower = 1.0f;
  int numJumps = 1;

  void Fields(FieldVisitor& f);
};

class TweenPlayer : public Component {
  DD_COMPONENT(TweenPlayer)
 public:
  std::vector<TweenStep> Steps;
  bool PlayOnEnable = true;
  bool UnscaledTime = false;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // Plays from the start: restores the values captured at the first play, then starts the steps.
  void Play();
  // Ends the tweens; with `complete` every value jumps to its end.
  void Stop(bool complete = false);
  [[nodiscard]] bool IsPlaying() const;
  // Seconds from Play until the last step ends (an endless step counted once).
  [[nodiscard]] float TotalDuration() const;

 private:
  struct Captured {
    Ref<SceneObject> object;
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};
    bool position = false, rotation = false, scale = false;
  };
  SceneObject* TargetOf(const TweenStep& step) const;
  void Capture();
  void Restore();
  void Start(const TweenStep& step, float at);

  bool captured_ = false;
  std::vector<Captured> start_;
  std::vector<TweenHandle> running_;
};

}  // namespace dd
