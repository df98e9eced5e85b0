#pragma once
// What ties one animator's controller to the bones and components of its own object: every
// bone a clip track names, its rest pose, the receivers of the clips' events, and the pose
// buffers the animator blends in. Built once when the animator binds; a frame only reads it.
#include <array>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/TypeRegistry.h"

namespace dd {

class SceneObject;
class Component;

// A bone's rest pose as the animator captured it (or as content authored it). Kept as a field of
// the animator so that a copy of a doll made mid-animation rests where the original rests.
struct AnimatorBoneRest {
  std::string bone;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  void Fields(FieldVisitor& f) {
    f("bone", bone);
    f("position", position);
    f("rotation", rotation);
  }
};

// Offsets of every bound bone from its rest pose.
struct BonePose {
  Quat rotation{1, 0, 0, 0};
  Vec3 offset{0, 0, 0};
  float rotationWeight = 0;  // while accumulating a blend
};
using Pose = std::vector<BonePose>;

class AnimatorBinding {
 public:
  // Resolves every track of `controller`'s clips under `root`, taking rest poses from `rest`
  // (capturing and appending those missing) and the receivers of every clip event. Warns once per
  // missing bone or handler, naming `root`.
  void Bind(SceneObject& root, const AnimatorController& controller,
            std::vector<AnimatorBoneRest>& rest);
  [[nodiscard]] bool bound() const { return bound_; }
  [[nodiscard]] std::size_t boneCount() const { return bones_.size(); }
  void ResetPose(Pose& pose) const;

  // Pose accumulation: Begin, then Add each weighted clip sample, then End.
  static void Begin(Pose& pose);
  void Add(int clip, float clipTime, float weight, Pose& pose) const;
  static void End(Pose& pose);
  // from -> to by `t`, into `out` (all three sized alike).
  static void Blend(const Pose& from, const Pose& to, float t, Pose& out);
  // Writes the pose to the bones (rotation and position only; scale is never touched).
  void Apply(const Pose& pose) const;

  // Calls the handler of event `event` of clip `clip` on its receiver, if it has one.
  void Fire(int clip, int event, SceneObject& root);

 private:
  struct Bone {
    Ref<SceneObject> object;
    Vec3 restPosition{0, 0, 0};
    Quat restRotation{1, 0, 0, 0};
    bool rotates = false;
    bool moves = false;
  };
  struct Receiver {
    const TypeRegistry::TypeInfo* type = nullptr;
    const TypeRegistry::Handler* handler = nullptr;
    Ref<Component> target;
    bool warned = false;
  };
  struct BoneKey {
    std::string key;
    int bone = -1;
  };
  int BoneFor(SceneObject& root, const std::string& key, std::vector<AnimatorBoneRest>& rest);
  static Component* FindReceiver(SceneObject& root, const TypeRegistry::TypeInfo& type);

  bool bound_ = false;
  const AnimatorController* controller_ = nullptr;
  std::vector<BoneKey> keys_;
  std::vector<Bone> bones_;
  // A track as bound: its bone, and for a track that holds one value throughout (a bone a clip
  // only sets), that value and its rotation, so that it is not sampled every frame.
  // A sampled track keeps where its keys were found and its last sample: a clip held on its
  // last frame, or sampled twice at one time, is not sampled again.
  struct BoundTrack {
    int bone = -1;  // -1 when missing
    bool constant = false;
    Vec3 value{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    // Axes whose keys are all 0 with flat tangents sample as 0 everywhere.
    std::array<bool, 3> zero{};
    mutable std::array<int, 3> cursors{};
    mutable bool sampled = false;
    mutable float sampledAt = 0;
    mutable Vec3 sample{0, 0, 0};
    mutable Quat sampleRotation{1, 0, 0, 0};
  };
  std::vector<std::vector<BoundTrack>> trackBones_;  // [clip][track]
  std::vector<std::vector<Receiver>> receivers_;  // [clip][event]
};

}  // namespace dd
