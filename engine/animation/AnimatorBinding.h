#pragma once
// What ties one animator's controller to the bones and components of its own object: every
// bone a clip track names, its rest pose, the receivers of the clips' events, and the pose
// buffers the animator blends in. Built once when the animator binds; a frame only reads it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/BonePose.h"
#include "engine/animation/ClipSampler.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/TypeRegistry.h"

namespace dd {

class SceneObject;
class Component;
class Transform;
class World;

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
  // Begin, Add(clip, clipTime, weight), End and Apply in one pass, for a clip that plays alone
  // (no blend, no transition): the same values reach the same bones (the turns the clip holds
  // still first, each being what was worked out at bind), and no pose buffer is filled.
  // False, with nothing written, when the clip is not bound or `weight` is not 1.
  bool PlayAlone(int clip, float clipTime, float weight) const;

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
  // A sampled track's share of its bone's pose at `weight`.
  static void AddTrack(const ClipSampler::Track& track, float weight, BonePose& bp);
  static Component* FindReceiver(SceneObject& root, const TypeRegistry::TypeInfo& type);

  bool bound_ = false;
  const AnimatorController* controller_ = nullptr;
  std::vector<BoneKey> keys_;
  std::vector<Bone> bones_;
  // Every clip's sampler (null for a missing clip), shared with the controller's other animators,
  // and the bone of each of its tracks (-1 when missing).
  std::vector<std::shared_ptr<const ClipSampler>> samplers_;  // [clip]
  std::vector<std::vector<int>> trackBones_;                  // [clip][track]

  // A clip playing alone, bone by bone (every bound bone, in the order Apply writes them). A
  // channel (turn or offset) whose tracks in the clip all hold one value, or that the clip leaves
  // alone, keeps the value Apply would give the transform; a channel of one sampled track names
  // it; the bones of any other mix sum all their tracks as Add does.
  enum class Channel : std::uint8_t { Held, One, Many };
  // What a frame writes to a bone: its held or one-track turn and offset (each only when some
  // clip of the controller moves that channel), or else the sum of all its tracks.
  enum Writes : std::uint8_t {
    kHeldTurn = 1,
    kOneTurn = 2,
    kHeldOffset = 4,
    kOneOffset = 8,
    kSum = 16,
  };
  struct AloneBone {
    std::uint8_t writes = 0;
    Channel turn = Channel::Held, offset = Channel::Held;
    int turnTrack = -1, offsetTrack = -1;  // a channel's one track
    int firstTrack = 0, trackCount = 0;    // into AloneClip::tracks, for a bone of Many
    Quat rotation{1, 0, 0, 0};             // rest times the held turn, normalised
    Vec3 position{0, 0, 0};                // rest plus the held offset
  };
  // What a clip playing alone writes: first every held turn (most of a doll's bones, which the
  // clip keeps still while another clip of the controller moves them), then the other writes in
  // the order the bones are written: a bone's turn, then its offset, or the sum of all its
  // tracks. Bones the clip's controller never moves have none. Which bone is written before
  // which changes no value: a transform keeps what it was given, and its world values are
  // worked out when asked for.
  struct HeldTurn {
    int bone = 0;
    Quat rotation{1, 0, 0, 0};  // see AloneBone
  };
  enum class Step : std::uint8_t { OneTurn, HeldOffset, OneOffset, Sum };
  struct AloneStep {
    Step step = Step::OneTurn;
    int bone = 0;
    int track = -1;             // a channel's one track
    Quat rotation{1, 0, 0, 0};  // the rest a track turns from
    Vec3 position{0, 0, 0};     // the held offset, or the rest a track moves from
  };
  struct AloneClip {
    std::vector<AloneBone> bones;
    std::vector<int> tracks;  // the clip's track indices, grouped by bone, in the clip's order
    std::vector<HeldTurn> heldTurns;
    std::vector<AloneStep> steps;
  };
  // `count` and `next` are room for its bone-by-bone sort of the tracks.
  void PlanAlone(int clip, std::vector<int>& count, std::vector<int>& next);
  // The bones' transforms (null for a bone that is gone) as of the world's structure version
  // `bonesAt_`: a bone can only go with a change of the tree's shape, so a clip playing alone
  // asks each bone's Ref only after one.
  void FindBoneTransforms() const;
  const World* world_ = nullptr;
  mutable std::vector<Transform*> boneTransforms_;
  mutable std::uint64_t bonesAt_ = 0;
  mutable bool bonesFound_ = false;
  std::vector<AloneClip> alone_;                  // [clip]
  // This doll's place in each track's keys, for a clip playing alone: every clip's tracks in
  // turn, clip c's from cursorsAt_[c].
  mutable std::vector<ClipSampler::Cursors> cursors_;
  std::vector<std::size_t> cursorsAt_;  // [clip]
  std::vector<std::vector<Receiver>> receivers_;  // [clip][event]
};

}  // namespace dd
