#include "engine/animation/AnimatorBinding.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace dd {

namespace {

// Depth-first, children in order, inactive ones included: a doll's bones exist whether or not
// some accessory below them is shown.
SceneObject* FindByName(SceneObject& root, const std::string& name) {
  for (SceneObject* ch : root.children()) {
    if (ch->destroyed()) continue;
    if (ch->name == name) return ch;
    if (SceneObject* found = FindByName(*ch, name)) return found;
  }
  return nullptr;
}

// Keys that all hold one value with flat tangents: every sample is that value times the Hermite
// weights, so exactly +0 where the keys are +0.
bool ConstantFlatCurve(const AnimationCurve& c, float& value) {
  const auto& keys = c.keys();
  value = keys.empty() ? 0.0f : keys.front().value;
  for (const Keyframe& k : keys)
    if (k.value != value || k.inTangent != 0.0f || k.outTangent != 0.0f) return false;
  return true;
}

// The one value a curve gives at every time, when it has one: keys that all hold it with flat
// tangents (a stepped key's infinite tangent holds the value too).
bool ConstantCurve(const AnimationCurve& c, float& value) {
  const auto& keys = c.keys();
  value = keys.empty() ? 0.0f : keys.front().value;
  for (const Keyframe& k : keys) {
    if (k.value != value) return false;
    if (std::isfinite(k.inTangent) && k.inTangent != 0.0f) return false;
    if (std::isfinite(k.outTangent) && k.outTangent != 0.0f) return false;
  }
  return true;
}

// Euler(d) for a track some of whose axes sample as 0: a turn of 0 about an axis is the
// identity, and a product with it is the other factor's value, so only the other axes' turns
// are made and multiplied, in Euler's order.
Quat EulerSkippingZeros(const Vec3& d, const std::array<bool, 3>& zero) {
  if (!zero[0] && !zero[1] && !zero[2]) return Euler(d);
  bool any = false;
  Quat q = kQuatIdentity;
  const auto times = [&](bool skip, float degrees, const Vec3& axis) {
    if (skip) return;
    const Quat turn = glm::angleAxis(degrees * kDeg2Rad, axis);
    q = any ? q * turn : turn;
    any = true;
  };
  times(zero[1], d.y, Vec3{0, 1, 0});
  times(zero[0], d.x, Vec3{1, 0, 0});
  times(zero[2], d.z, Vec3{0, 0, 1});
  return q;
}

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
  keys_.clear();
  bones_.clear();
  trackBones_.assign(controller.clips.size(), {});
  receivers_.assign(controller.clips.size(), {});
  std::vector<std::string> unknownHandlers;
  for (std::size_t c = 0; c < controller.clips.size(); ++c) {
    const AnimationClip* clip = controller.clips[c].get();
    if (!clip) continue;
    auto& tracks = trackBones_[c];
    tracks.reserve(clip->tracks.size());
    for (const AnimationTrack& t : clip->tracks) {
      const int b = BoneFor(root, t.bone, rest);
      BoundTrack& bt = tracks.emplace_back();
      bt.bone = b;
      if (b < 0) continue;
      bt.constant = ConstantCurve(t.x, bt.value.x) && ConstantCurve(t.y, bt.value.y) &&
                    ConstantCurve(t.z, bt.value.z);
      if (bt.constant) bt.rotation = Euler(bt.value);
      for (int axis = 0; axis < 3; ++axis) {
        const AnimationCurve& curve = axis == 0 ? t.x : axis == 1 ? t.y : t.z;
        float v = 0.0f;
        bt.zero[static_cast<std::size_t>(axis)] = ConstantFlatCurve(curve, v) && v == 0.0f && !std::signbit(v);
      }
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
}

int AnimatorBinding::BoneFor(SceneObject& root, const std::string& key,
                             std::vector<AnimatorBoneRest>& rest) {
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

Component* AnimatorBinding::FindReceiver(SceneObject& root, const TypeRegistry::TypeInfo& type) {
  for (const auto& c : root.components())
    if (c->IsAlive() && type.isA && type.isA(*c)) return c.get();
  return nullptr;
}

void AnimatorBinding::ResetPose(Pose& pose) const { pose.assign(bones_.size(), BonePose{}); }

void AnimatorBinding::Begin(Pose& pose) {
  for (BonePose& b : pose) {
    b.rotation = Quat{0, 0, 0, 0};
    b.offset = Vec3{0, 0, 0};
    b.rotationWeight = 0;
  }
}

void AnimatorBinding::Add(int clipIndex, float clipTime, float weight, Pose& pose) const {
  if (clipIndex < 0 || static_cast<std::size_t>(clipIndex) >= trackBones_.size() || weight <= 0.0f)
    return;
  const auto& tracks = trackBones_[static_cast<std::size_t>(clipIndex)];
  const AnimationClip* clip = controller_ ? controller_->Clip(clipIndex) : nullptr;
  if (!clip) return;
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    const BoundTrack& bt = tracks[t];
    if (bt.bone < 0) continue;
    BonePose& bp = pose[static_cast<std::size_t>(bt.bone)];
    const AnimationTrack& track = clip->tracks[t];
    const bool rotation = track.property != AnimatedProperty::PositionOffset;
    if (!bt.constant && (!bt.sampled || bt.sampledAt != clipTime)) {
      bt.sample = Vec3{bt.zero[0] ? 0.0f : track.x.Evaluate(clipTime, bt.cursors[0]),
                       bt.zero[1] ? 0.0f : track.y.Evaluate(clipTime, bt.cursors[1]),
                       bt.zero[2] ? 0.0f : track.z.Evaluate(clipTime, bt.cursors[2])};
      if (rotation) bt.sampleRotation = EulerSkippingZeros(bt.sample, bt.zero);
      bt.sampled = true;
      bt.sampledAt = clipTime;
    }
    if (!rotation) {
      bp.offset += (bt.constant ? bt.value : bt.sample) * weight;
    } else {
      Quat q = bt.constant ? bt.rotation : bt.sampleRotation;
      if (glm::dot(bp.rotation, q) < 0.0f) q = -q;
      bp.rotation += q * weight;
      bp.rotationWeight += weight;
    }
  }
}

void AnimatorBinding::End(Pose& pose) {
  for (BonePose& b : pose) {
    if (b.rotationWeight == 0.0f) {
      // No clip moves it: all rest, which is what the sum below comes to, exactly.
      b.rotation = kQuatIdentity;
      b.rotationWeight = 1.0f;
      continue;
    }
    // A clip that leaves a bone alone holds it at rest for its share of the blend.
    const float rest = 1.0f - b.rotationWeight;
    if (rest > 0.0f) {
      Quat id = kQuatIdentity;
      if (glm::dot(b.rotation, id) < 0.0f) id = -id;
      b.rotation += id * rest;
    }
    const float len = glm::length(b.rotation);
    b.rotation = len > 1e-6f ? b.rotation / len : kQuatIdentity;
    b.rotationWeight = 1.0f;
  }
}

void AnimatorBinding::Blend(const Pose& from, const Pose& to, float t, Pose& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i].rotation = Nlerp(from[i].rotation, to[i].rotation, t);
    out[i].offset = from[i].offset + (to[i].offset - from[i].offset) * t;
    out[i].rotationWeight = 1.0f;
  }
}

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

void AnimatorBinding::Fire(int clip, int event, SceneObject& root) {
  if (clip < 0 || static_cast<std::size_t>(clip) >= receivers_.size()) return;
  auto& list = receivers_[static_cast<std::size_t>(clip)];
  if (event < 0 || static_cast<std::size_t>(event) >= list.size()) return;
  Receiver& r = list[static_cast<std::size_t>(event)];
  if (!r.handler) return;
  // The receiver may have been added after binding, or replaced since.
  if (!r.target) {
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
