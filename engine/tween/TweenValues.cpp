/*
 * Moves a tween's value between its record and what it drives: reading the start, writing the
 * value at an eased progress, and measuring the change. ReadStartValue has to come first, because
 * it fills `from` and turns `to` into the form the other two functions expect. ApplyOther then
 * computes a value from `from`, `to`, the progress `e` and the loop offset `k`, and hands it to a
 * transform, a float array or a setter. What the floats and `aux` mean depends on the kind: a
 * width, an axis or a rotate mode.
 */
#include "engine/tween/TweenValues.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenTypes.h"

namespace dd::tween_detail {

namespace {

// The record keeps quaternions as x, y, z, w, while the constructor takes w first.
Quat LoadQuat(const float* f) { return Quat(f[3], f[0], f[1], f[2]); }
void StoreQuat(const Quat& q, float* f) { f[0] = q.x, f[1] = q.y, f[2] = q.z, f[3] = q.w; }
Vec3 LoadVec3(const float* f) { return {f[0], f[1], f[2]}; }
void StoreVec3(const Vec3& v, float* f) { f[0] = v.x, f[1] = v.y, f[2] = v.z; }

// `k` adds the whole change that many more times, for incremental loops: from 2 to 5 with k = 2
// and e = 0.5 gives 3.5 + 6 = 9.5.
Vec3 MixVec3(const TweenRecord& r, float e, int k) {
  const Vec3 a = LoadVec3(r.from), b = LoadVec3(r.to);
  Vec3 v = a * (1.0f - e) + b * e;
  if (k != 0) v += static_cast<float>(k) * (b - a);
  return v;
}

Transform& TransformOf(const TweenRecord& r) { return *static_cast<Transform*>(r.target); }

bool IsLocal(TweenKind k) {
  return k == TweenKind::LocalPosition || k == TweenKind::LocalPositionAxis ||
         k == TweenKind::LocalRotation || k == TweenKind::LocalJump;
}

Quat CurrentRotation(const TweenRecord& r) {
  const Transform& t = TransformOf(r);
  return r.kind == TweenKind::LocalRotation ? t.localRotation() : t.rotation();
}

void SetRotation(TweenRecord& r, const Quat& q) {
  Transform& t = TransformOf(r);
  if (r.kind == TweenKind::LocalRotation)
    t.SetLocalRotation(q);
  else
    t.SetRotation(q);
}

Vec3 CurrentPosition(const TweenRecord& r) {
  const Transform& t = TransformOf(r);
  return IsLocal(r.kind) ? t.localPosition() : t.position();
}

void SetPosition(TweenRecord& r, const Vec3& p) {
  Transform& t = TransformOf(r);
  if (IsLocal(r.kind))
    t.SetLocalPosition(p);
  else
    t.SetPosition(p);
}

// The shortest way from `a` to `b` at progress e; e beyond [0, 1] (Back, Elastic) carries on
// past the ends along the same arc.
Quat ShortestAt(const Quat& a, const Quat& b, float e) {
  // The ends are returned as they are, so a finished turn lands on its end without rounding from
  // slerp.
  if (e == 0.0f) return a;
  if (e == 1.0f) return b;
  return glm::normalize(glm::slerp(a, b, e));
}

// For the k-th loop of an incremental rotation, the turn from start to end taken k times.
Quat Repeated(const Quat& from, const Quat& to, int k) {
  Quat d = to * glm::conjugate(from);
  // q and -q are the same orientation; taking the one with w >= 0 keeps the turn at 180 degrees or
  // less.
  if (d.w < 0.0f) d = -d;
  // Rounding can push w slightly above 1, where acos would give NaN.
  const float angle = 2.0f * std::acos(Clamp(d.w, -1.0f, 1.0f));
  const float s = std::sqrt(std::max(0.0f, 1.0f - d.w * d.w));
  // With almost no turn there is no usable axis, and the division below would blow up.
  if (s < 1e-6f) return kQuatIdentity;
  const Vec3 axis{d.x / s, d.y / s, d.z / s};
  return glm::angleAxis(angle * static_cast<float>(k), axis);
}

void ApplyRotation(TweenRecord& r, float e, int k) {
  switch (static_cast<RotateMode>(r.aux)) {
    case RotateMode::Shortest: {
      Quat a = LoadQuat(r.from), b = LoadQuat(r.to);
      // Both ends are turned alike, so the loop begins where the last one ended: for 0 to 90
      // degrees with k = 2, the ends become 180 and 270.
      if (k != 0) {
        const Quat turn = Repeated(a, b, k);
        a = turn * a;
        b = turn * b;
      }
      SetRotation(r, ShortestAt(a, b, e));
      return;
    }
    case RotateMode::Beyond360:
      // Here `from` and `to` hold euler angles, mixed as plain numbers so that full turns are not
      // lost.
      SetRotation(r, Euler(MixVec3(r, e, k)));
      return;
    case RotateMode::LocalAxisAdd:
      // `to` is a delta, not an end. Multiplying on the right turns about the object's own axes; a
      // delta of 90 with k = 1 and e = 0.5 turns 135 degrees from the start.
      SetRotation(r, LoadQuat(r.from) * Euler(LoadVec3(r.to) * (e + static_cast<float>(k))));
      return;
  }
}

void ApplyJump(TweenRecord& r, float e, int k) {
  Vec3 p = MixVec3(r, e, k);
  // The hops ride on the eased progress, so the path through space keeps its shape whatever
  // the ease; an overshooting ease does not hop again past the end.
  const float jumps = r.to[3];
  float u = Clamp01(e) * jumps;
  // The fraction is the place within the current hop. With 2 jumps, e = 0.25 gives u = 0.5, the
  // top of the first hop; e = 1 gives 2, hence 0, so the landing adds no height.
  u -= std::floor(u);
  // 4u(1 - u) is a parabola that is 0 at both ends of a hop and 1 in the middle, so `from[3]` is
  // the height.
  p.y += r.from[3] * 4.0f * u * (1.0f - u);
  SetPosition(r, p);
}

}  // namespace

void ApplyOther(TweenRecord& r, float e, int k, TweenCold& cold) {
  switch (r.kind) {
    case TweenKind::Floats:
    case TweenKind::Accessor: {
      float v[4] = {0, 0, 0, 0};
      // For these kinds `aux` is the number of floats in use, at most the four that `v` holds.
      for (int i = 0; i < r.aux; ++i) {
        v[i] = Mix(r.from[i], r.to[i], e);
        if (k != 0) v[i] += static_cast<float>(k) * (r.to[i] - r.from[i]);
      }
      if (r.kind == TweenKind::Floats) {
        float* out = static_cast<float*>(r.target);
        for (int i = 0; i < r.aux; ++i) out[i] = v[i];
      } else if (cold.set) {
        cold.set(v);
      }
      return;
    }
    case TweenKind::Position:
    case TweenKind::LocalPosition:
      SetPosition(r, MixVec3(r, e, k));
      return;
    case TweenKind::PositionAxis:
    case TweenKind::LocalPositionAxis: {
      // The position is read afresh on each call, so the other two axes keep whatever else has
      // moved them.
      Vec3 p = r.kind == TweenKind::PositionAxis ? TransformOf(r).positionWithoutMatrix()
                                                 : TransformOf(r).localPosition();
      float x = Mix(r.from[0], r.to[0], e);
      if (k != 0) x += static_cast<float>(k) * (r.to[0] - r.from[0]);
      p[r.aux] = x;
      SetPosition(r, p);
      return;
    }
    case TweenKind::Scale:
      TransformOf(r).SetLocalScale(MixVec3(r, e, k));
      return;
    case TweenKind::Rotation:
    case TweenKind::LocalRotation:
      ApplyRotation(r, e, k);
      return;
    case TweenKind::Jump:
    case TweenKind::LocalJump:
      ApplyJump(r, e, k);
      return;
    case TweenKind::Sequence:
      return;
  }
}

// Run this once per start: a relative end is added into `to` in place, so a second call would add
// the start again.
void ReadStartValue(TweenRecord& r, TweenCold& cold) {
  const bool relative = (r.flags & kRelative) != 0;
  switch (r.kind) {
    case TweenKind::Floats:
    case TweenKind::Accessor: {
      if (r.kind == TweenKind::Floats) {
        const float* in = static_cast<const float*>(r.target);
        for (int i = 0; i < r.aux; ++i) r.from[i] = in[i];
      } else if (cold.get) {
        cold.get(r.from);
      }
      if (relative)
        for (int i = 0; i < r.aux; ++i) r.to[i] += r.from[i];
      return;
    }
    case TweenKind::Position:
    case TweenKind::LocalPosition:
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
      // Only the first three floats are written, which leaves a jump's height and hop count in the
      // fourth ones intact.
      StoreVec3(CurrentPosition(r), r.from);
      if (relative)
        for (int i = 0; i < 3; ++i) r.to[i] += r.from[i];
      return;
    }
    case TweenKind::PositionAxis:
    case TweenKind::LocalPositionAxis:
      // An axis tween keeps its single value in slot 0; `aux` picks the component.
      r.from[0] = CurrentPosition(r)[r.aux];
      if (relative) r.to[0] += r.from[0];
      return;
    case TweenKind::Scale:
      StoreVec3(TransformOf(r).localScale(), r.from);
      if (relative)
        for (int i = 0; i < 3; ++i) r.to[i] += r.from[i];
      return;
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
      const Quat start = CurrentRotation(r);
      switch (static_cast<RotateMode>(r.aux)) {
        case RotateMode::Shortest: {
          Quat end = (r.flags & kEndIsQuat) ? LoadQuat(r.to) : Euler(LoadVec3(r.to));
          // A relative quaternion is applied about the object's own axes, while relative euler
          // angles are added component by component.
          if (relative)
            end = (r.flags & kEndIsQuat) ? start * end : Euler(EulerAngles(start) + LoadVec3(r.to));
          StoreQuat(start, r.from);
          // From here on `to` is a quaternion even if the end was given as euler angles, as
          // ApplyRotation and DistanceOf expect.
          StoreQuat(glm::normalize(end), r.to);
          return;
        }
        case RotateMode::Beyond360: {
          const Vec3 s = EulerAngles(start);
          StoreVec3(s, r.from);
          if (relative) StoreVec3(s + LoadVec3(r.to), r.to);
          return;
        }
        // `to` stays the euler delta whether or not the relative flag is set.
        case RotateMode::LocalAxisAdd:
          StoreQuat(start, r.from);
          return;
      }
      return;
    }
    case TweenKind::Sequence:
      return;
  }
}

// Measures from start to end, so the start value must have been read. A jump counts its straight
// line without the hops.
float DistanceOf(const TweenRecord& r) {
  auto length = [&](int n) {
    float sum = 0;
    for (int i = 0; i < n; ++i) sum += (r.to[i] - r.from[i]) * (r.to[i] - r.from[i]);
    return std::sqrt(sum);
  };
  switch (r.kind) {
    case TweenKind::Floats:
    case TweenKind::Accessor:
      return length(r.aux);
    case TweenKind::PositionAxis:
    case TweenKind::LocalPositionAxis:
      return std::fabs(r.to[0] - r.from[0]);
    case TweenKind::Position:
    case TweenKind::LocalPosition:
    case TweenKind::Scale:
    case TweenKind::Jump:
    case TweenKind::LocalJump:
      return length(3);
    case TweenKind::Rotation:
    case TweenKind::LocalRotation:
      switch (static_cast<RotateMode>(r.aux)) {
        case RotateMode::Shortest:
          return QuatAngle(LoadQuat(r.from), LoadQuat(r.to));
        case RotateMode::Beyond360:
          return length(3);
        case RotateMode::LocalAxisAdd:
          // `from` is a quaternion and `to` an euler delta here, so the size of the delta itself
          // is the distance.
          return glm::length(LoadVec3(r.to));
      }
      return 0;
    case TweenKind::Sequence:
      return 0;
  }
  return 0;
}

}  // namespace dd::tween_detail
