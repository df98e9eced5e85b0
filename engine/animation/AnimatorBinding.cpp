/*
 * Ties clip tracks and events to scene objects, then turns clip samples into bone transforms. Bind
 * has to run first: it fills the tables that the rest indexes by clip, track and bone, and ends by
 * planning how each clip plays on its own. A blended frame goes through pose buffers with Begin,
 * Add, End, perhaps Blend, and Apply. A lone clip at full weight can take PlayAlone instead, which
 * follows its plan and writes straight to the transforms.
 */
#include "engine/animation/AnimatorBinding.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd {

namespace {

// Depth-first, children in order, inactive ones included: a doll's bones exist whether or not
// some accessory below them is shown.
SceneObject* FindByName(SceneObject& root, const std::string& name) {
  // A child's whole subtree is searched before its next sibling, so with duplicate names a deep
  // match under the first child beats a direct second child.
  for (SceneObject* ch : root.children()) {
    if (ch->destroyed()) continue;
    if (ch->name == name) return ch;
    if (SceneObject* found = FindByName(*ch, name)) return found;
  }
  return nullptr;
}

// An empty key means the root itself and a key with a slash is looked up as a path; a bare name
// takes the first match found.
SceneObject* FindBone(SceneObject& root, const std::string& key) {
  if (key.empty()) return &root;
  if (key.find('/') != std::string::npos) return root.Find(key);
  return FindByName(root, key);
}

}  // namespace

void AnimatorBinding::Bind(SceneObject& root, const AnimatorController& controller,
                           std::vector<AnimatorBoneRest>& rest) {
  bound_ = true;
  controller_ = &controller;
  world_ = &root.world();
  // The cached transforms are indexed like the old bones_, so they must be looked up again even
  // when the world's structure version has not moved.
  bonesFound_ = false;
  keys_.clear();
  bones_.clear();
  samplers_.assign(controller.clips.size(), nullptr);
  trackBones_.assign(controller.clips.size(), {});
  receivers_.assign(controller.clips.size(), {});
  cursorsAt_.assign(controller.clips.size(), 0);
  // Gives each clip its own run in one flat cursor array. Clips with 3 tracks, none (null) and 2
  // tracks start at 0, 3 and 3, with 5 cursors in all.
  std::size_t cursorCount = 0;
  for (std::size_t c = 0; c < controller.clips.size(); ++c) {
    cursorsAt_[c] = cursorCount;
    if (const AnimationClip* clip = controller.clips[c].get()) cursorCount += clip->tracks.size();
  }
  cursors_.assign(cursorCount, ClipSampler::Cursors{});
  std::vector<std::string> unknownHandlers;
  for (std::size_t c = 0; c < controller.clips.size(); ++c) {
    const AnimationClip* clip = controller.clips[c].get();
    if (!clip) continue;
    samplers_[c] = controller.Sampler(static_cast<int>(c));
    auto& tracks = trackBones_[c];
    tracks.reserve(clip->tracks.size());
    for (const AnimationTrack& t : clip->tracks) {
      // BoneFor may grow bones_ and move its elements, which is why it returns an index and the
      // reference below is taken only afterwards.
      const int b = BoneFor(root, t.bone, rest);
      // A missing bone still gets its -1 entry, since the position in this list has to equal the
      // clip's track index.
      tracks.push_back(b);
      if (b < 0) continue;
      Bone& bone = bones_[static_cast<std::size_t>(b)];
      (t.property == AnimatedProperty::RotationEuler ? bone.rotates : bone.moves) = true;
    }
    auto& receivers = receivers_[c];
    receivers.resize(clip->events.size());
    for (std::size_t e = 0; e < clip->events.size(); ++e) {
      const std::string& fn = clip->events[e].function;
      Receiver& r = receivers[e];
      if (TypeRegistry::Global().FindHandler(fn, &r.type, &r.handler)) {
        if (Component* target = FindReceiver(root, *r.type)) r.target = target;
        continue;
      }
      r.type = nullptr;
      r.handler = nullptr;
      if (std::find(unknownHandlers.begin(), unknownHandlers.end(), fn) != unknownHandlers.end())
        continue;
      unknownHandlers.push_back(fn);
      LogWarn(
          "animator on '{}': clip '{}' calls '{}', which no component type offers; the event is "
          "skipped",
          root.Path(), clip->name, fn);
    }
  }
  // Every clip's tracks are bound first: a bone found by a later clip is written by this one too.
  alone_.assign(controller.clips.size(), {});
  std::vector<int> count, next;  // PlanAlone's, made once for all the clips
  for (std::size_t c = 0; c < controller.clips.size(); ++c)
    PlanAlone(static_cast<int>(c), count, next);
}

void AnimatorBinding::PlanAlone(int clipIndex, std::vector<int>& count, std::vector<int>& next) {
  const ClipSampler* sampler = samplers_[static_cast<std::size_t>(clipIndex)].get();
  if (!sampler) return;
  const auto& tracks = trackBones_[static_cast<std::size_t>(clipIndex)];
  AloneClip& plan = alone_[static_cast<std::size_t>(clipIndex)];
  // Covers bones this clip has no track for too: if another clip moves them, this one must put
  // them back at rest.
  plan.bones.resize(bones_.size());
  // The tracks bone by bone, each bone's in the clip's order.
  count.assign(bones_.size() + 1, 0);
  // A counting sort. For tracks on bones 1, 0, 1 and a missing one, count becomes 0, 1, 2, then 0,
  // 1, 3 after the running sum: bone 0 owns slot 0 and bone 1 slots 1 and 2. The tracks land as 1,
  // 0, 2.
  for (const int b : tracks)
    if (b >= 0) ++count[static_cast<std::size_t>(b) + 1];
  for (std::size_t b = 0; b < bones_.size(); ++b) count[b + 1] += count[b];
  plan.tracks.assign(static_cast<std::size_t>(count.back()), 0);
  next.assign(count.begin(), count.end() - 1);
  for (std::size_t t = 0; t < tracks.size(); ++t)
    if (tracks[t] >= 0)
      plan.tracks[static_cast<std::size_t>(next[static_cast<std::size_t>(tracks[t])]++)] =
          static_cast<int>(t);

  for (std::size_t b = 0; b < bones_.size(); ++b) {
    AloneBone& ab = plan.bones[b];
    ab.firstTrack = count[b];
    ab.trackCount = count[b + 1] - count[b];
    // A channel's held value goes through the steps a frame takes, so it is the same float.
    BonePose held = kEmptyBonePose;
    int turns = 0, offsets = 0;
    bool turnSampled = false, offsetSampled = false;
    for (int i = ab.firstTrack; i < ab.firstTrack + ab.trackCount; ++i) {
      const int t = plan.tracks[static_cast<std::size_t>(i)];
      const ClipSampler::Track& st = (*sampler)[static_cast<std::size_t>(t)];
      // Constant tracks are counted as well, so one sampled track beside a constant one makes the
      // channel Many; the one-track shortcut would lose the constant's share.
      ++(st.turns ? turns : offsets);
      if (st.constant) {
        AddTrack(st, 1.0f, held);
        continue;
      }
      (st.turns ? turnSampled : offsetSampled) = true;
      (st.turns ? ab.turnTrack : ab.offsetTrack) = t;
    }
    const auto channel = [](int n, bool sampled) {
      return !sampled ? Channel::Held : n == 1 ? Channel::One : Channel::Many;
    };
    ab.turn = channel(turns, turnSampled);
    ab.offset = channel(offsets, offsetSampled);
    const Bone& bone = bones_[b];
    // One Many channel sends the whole bone to the sum, its other channel included. Otherwise the
    // bits combine: one sampled turn track on a bone whose offset only another clip moves gives
    // kOneTurn | kHeldOffset, 2 + 4 = 6.
    if (ab.turn == Channel::Many || ab.offset == Channel::Many)
      ab.writes = kSum;
    else
      ab.writes = static_cast<std::uint8_t>(
          (bone.rotates ? (ab.turn == Channel::Held ? kHeldTurn : kOneTurn) : 0) |
          (bone.moves ? (ab.offset == Channel::Held ? kHeldOffset : kOneOffset) : 0));
    FinishTurn(held);
    // Normalised here because PlayAlone hands it to SetNormalizedLocalRotation. For a channel with
    // sampled tracks the value is incomplete, and the bits in writes keep it from being used.
    ab.rotation = glm::normalize(bones_[b].restRotation * held.rotation);
    ab.position = bones_[b].restPosition + held.offset;
  }

  std::size_t held = 0, steps = 0;
  for (const AloneBone& ab : plan.bones) {
    held += (ab.writes & kHeldTurn) != 0;
    steps += ((ab.writes & kSum) != 0) + ((ab.writes & kOneTurn) != 0) +
             ((ab.writes & kHeldOffset) != 0) + ((ab.writes & kOneOffset) != 0);
  }
  plan.heldTurns.reserve(held);
  plan.steps.reserve(steps);
  for (std::size_t b = 0; b < bones_.size(); ++b) {
    const AloneBone& ab = plan.bones[b];
    const Bone& bone = bones_[b];
    const int index = static_cast<int>(b);
    if (ab.writes & kSum) plan.steps.push_back({Step::Sum, index, -1, {}, {}});
    if (ab.writes & kHeldTurn) plan.heldTurns.push_back({index, ab.rotation});
    if (ab.writes & kOneTurn)
      plan.steps.push_back({Step::OneTurn, index, ab.turnTrack, bone.restRotation, {}});
    if (ab.writes & kHeldOffset)
      plan.steps.push_back({Step::HeldOffset, index, -1, {}, ab.position});
    if (ab.writes & kOneOffset)
      plan.steps.push_back({Step::OneOffset, index, ab.offsetTrack, {}, bone.restPosition});
  }
}

int AnimatorBinding::BoneFor(SceneObject& root, const std::string& key,
                             std::vector<AnimatorBoneRest>& rest) {
  // Failed lookups are remembered as -1 too, so a missing bone is searched for and reported once
  // per bind however many tracks name it.
  for (const BoneKey& k : keys_)
    if (k.key == key) return k.bone;
  SceneObject* obj = FindBone(root, key);
  if (!obj) {
    // Skipped silently from now on: the doll may simply not have this bone.
    LogWarn("animator on '{}': no bone '{}' below it; its tracks are skipped", root.Path(), key);
    keys_.push_back({key, -1});
    return -1;
  }
  // Two keys naming one object share its bone, so it is written once per frame.
  for (std::size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].object.get() == obj) {
      keys_.push_back({key, static_cast<int>(i)});
      return static_cast<int>(i);
    }
  Bone bone;
  bone.object = obj;
  auto it = std::find_if(rest.begin(), rest.end(),
                         [&](const AnimatorBoneRest& r) { return r.bone == key; });
  if (it == rest.end()) {
    rest.push_back({key, obj->transform().localPosition(), obj->transform().localRotation()});
    it = rest.end() - 1;
  }
  bone.restPosition = it->position;
  bone.restRotation = it->rotation;
  bones_.push_back(std::move(bone));
  const int index = static_cast<int>(bones_.size()) - 1;
  keys_.push_back({key, index});
  return index;
}

// Looks only at the root's own components and takes the first living match; a type without isA
// matches nothing.
Component* AnimatorBinding::FindReceiver(SceneObject& root, const TypeRegistry::TypeInfo& type) {
  for (const auto& c : root.components())
    if (c->IsAlive() && type.isA && type.isA(*c)) return c.get();
  return nullptr;
}

// Add, Blend and Apply index poses by bone, so a pose has to be sized here after each Bind before
// it is used.
void AnimatorBinding::ResetPose(Pose& pose) const { pose.assign(bones_.size(), BonePose{}); }

void AnimatorBinding::Begin(Pose& pose) {
  for (BonePose& b : pose) b = kEmptyBonePose;
}

// Offsets are a plain weighted sum: 0.2 at weight 0.25 and 0.6 at 0.75 give 0.05 + 0.45 = 0.5.
// Weights adding up to less than 1 leave the bone nearer its rest position.
void AnimatorBinding::AddTrack(const ClipSampler::Track& track, float weight, BonePose& bp) {
  if (track.turns)
    AddTurn(bp, track.turn(), weight);
  else
    bp.offset += track.offset() * weight;
}

void AnimatorBinding::Add(int clipIndex, float clipTime, float weight, Pose& pose) const {
  if (clipIndex < 0 || static_cast<std::size_t>(clipIndex) >= samplers_.size() || weight <= 0.0f)
    return;
  const ClipSampler* sampler = samplers_[static_cast<std::size_t>(clipIndex)].get();
  if (!sampler) return;
  const auto& tracks = trackBones_[static_cast<std::size_t>(clipIndex)];
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    if (tracks[t] < 0) continue;
    AddTrack(sampler->Sample(t, clipTime), weight, pose[static_cast<std::size_t>(tracks[t])]);
  }
}

// Has to follow the last Add and come before Blend or Apply, which read each rotation as a
// finished turn.
void AnimatorBinding::End(Pose& pose) {
  for (BonePose& b : pose) FinishTurn(b);
}

// Takes finished poses and does not clamp t. An offset going from 1 to 3 at t = 0.25 becomes 1 + 2
// * 0.25 = 1.5.
void AnimatorBinding::Blend(const Pose& from, const Pose& to, float t, Pose& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i].rotation = Nlerp(from[i].rotation, to[i].rotation, t);
    out[i].offset = from[i].offset + (to[i].offset - from[i].offset) * t;
    out[i].rotationWeight = 1.0f;
  }
}

// Poses are relative to rest, so the rest pose is put back in here. A channel that no clip of the
// controller moves is not written, which leaves it free for other code.
void AnimatorBinding::Apply(const Pose& pose) const {
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const Bone& b = bones_[i];
    SceneObject* obj = b.object.get();
    if (!obj) continue;
    Transform& t = obj->transform();
    if (b.rotates) t.SetLocalRotation(b.restRotation * pose[i].rotation);
    if (b.moves) t.SetLocalPosition(b.restPosition + pose[i].offset);
  }
}

// Bones that are gone keep a null entry so that indices still match bones_. Recording the version
// lets PlayAlone reuse these raw pointers until the tree changes.
void AnimatorBinding::FindBoneTransforms() const {
  boneTransforms_.resize(bones_.size());
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    SceneObject* obj = bones_[i].object.get();
    boneTransforms_[i] = obj ? &obj->transform() : nullptr;
  }
  bonesAt_ = world_->structureVersion();
  bonesFound_ = true;
}

bool AnimatorBinding::PlayAlone(int clipIndex, float clipTime, float weight) const {
  // The held values were made at weight 1.
  if (weight != 1.0f || clipIndex < 0 || static_cast<std::size_t>(clipIndex) >= alone_.size())
    return false;
  const AloneClip& plan = alone_[static_cast<std::size_t>(clipIndex)];
  const ClipSampler* sampler = samplers_[static_cast<std::size_t>(clipIndex)].get();
  // Every refusal comes before the first write, so on false the caller can run the ordinary pose
  // path from the start.
  if (!sampler || plan.bones.size() != bones_.size()) return false;
  if (!bonesFound_ || bonesAt_ != world_->structureVersion()) FindBoneTransforms();
  Transform* const* transforms = boneTransforms_.data();
  ClipSampler::Cursors* cursors =
      cursors_.data() + cursorsAt_[static_cast<std::size_t>(clipIndex)];
  for (const HeldTurn& held : plan.heldTurns)
    if (Transform* const t = transforms[held.bone]) t->SetNormalizedLocalRotation(held.rotation);
  for (const AloneStep& step : plan.steps) {
    Transform* const found = transforms[step.bone];
    if (!found) continue;
    Transform& t = *found;
    switch (step.step) {
      case Step::OneTurn:
        t.SetNormalizedLocalRotation(
            sampler->PosedTurn(static_cast<std::size_t>(step.track), clipTime, step.rotation,
                               cursors[step.track]));
        break;
      case Step::HeldOffset:
        t.SetLocalPosition(step.position);
        break;
      case Step::OneOffset: {
        // The steps Add and End take: from an empty pose's +0, at the full weight.
        Vec3 offset{0, 0, 0};
        const auto track = static_cast<std::size_t>(step.track);
        offset += sampler->Sample(track, clipTime, cursors[step.track]).sample * weight;
        t.SetLocalPosition(step.position + offset);
        break;
      }
      // Redoes Begin, Add, End and Apply for one bone, sampling its constant tracks as well
      // because the total needs them.
      case Step::Sum: {
        const Bone& b = bones_[static_cast<std::size_t>(step.bone)];
        const AloneBone& ab = plan.bones[static_cast<std::size_t>(step.bone)];
        BonePose bp = kEmptyBonePose;
        for (int k = ab.firstTrack; k < ab.firstTrack + ab.trackCount; ++k) {
          const int track = plan.tracks[static_cast<std::size_t>(k)];
          const ClipSampler::Track& sampled =
              sampler->Sample(static_cast<std::size_t>(track), clipTime, cursors[track]);
          AddTrack(sampled, weight, bp);
        }
        FinishTurn(bp);
        if (b.rotates) t.SetLocalRotation(b.restRotation * bp.rotation);
        if (b.moves) t.SetLocalPosition(b.restPosition + bp.offset);
        break;
      }
    }
  }
  return true;
}

void AnimatorBinding::Fire(int clip, int event, SceneObject& root) {
  if (clip < 0 || static_cast<std::size_t>(clip) >= receivers_.size()) return;
  auto& list = receivers_[static_cast<std::size_t>(clip)];
  if (event < 0 || static_cast<std::size_t>(event) >= list.size()) return;
  Receiver& r = list[static_cast<std::size_t>(event)];
  if (!r.handler) return;
  // The receiver may have been added after binding, or replaced since.
  if (!r.target) {
    // The search repeats on each firing until a component turns up, but the warning is given once
    // per event and bind, as only Bind resets the flag.
    Component* c = FindReceiver(root, *r.type);
    if (!c) {
      if (!r.warned)
        LogWarn("animator on '{}': no {} on it to receive an animation event; skipped", root.Path(),
                r.type->name);
      r.warned = true;
      return;
    }
    r.target = c;
  }
  (*r.handler)(*r.target);
}

}  // namespace dd
