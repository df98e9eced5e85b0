#pragma once
// What each kind of tween reads when it starts and writes at every step (internal to the tween
// system). A value at eased progress e is from x (1 - e) + to x e, exact at both ends, plus k
// times the change for the k-th loop of an incremental tween.
#include "engine/scene/Transform.h"
#include "engine/tween/TweenRecord.h"

namespace dd::tween_detail {

inline float Mix(float a, float b, float e) { return a * (1.0f - e) + b * e; }

// Every kind but a plain field; out of line, since it writes through a transform or a setter.
void ApplyOther(TweenRecord& r, float e, int k, TweenCold& cold);

// Writes the value at eased progress `e` of loop offset `k`; `cold` is asked for only by kinds
// that keep their setter there.
template <class ColdOf>
inline void ApplyValue(TweenRecord& r, float e, int k, ColdOf&& cold) {
  if (r.kind == TweenKind::Floats) {
    float* v = static_cast<float*>(r.target);
    const int n = r.aux;
    for (int i = 0; i < n; ++i) {
      float x = Mix(r.from[i], r.to[i], e);
      if (k != 0) x += static_cast<float>(k) * (r.to[i] - r.from[i]);
      v[i] = x;
    }
    return;
  }
  if (r.kind == TweenKind::PositionAxis) {
    // An object bobbing along one world axis: the commonest transform tween, so kept inline.
    Transform& t = *static_cast<Transform*>(r.target);
    Vec3 p = t.positionWithoutMatrix();
    float x = Mix(r.from[0], r.to[0], e);
    if (k != 0) x += static_cast<float>(k) * (r.to[0] - r.from[0]);
    p[r.aux] = x;
    t.SetPosition(p);
    return;
  }
  ApplyOther(r, e, k, cold());
}

// Reads the start value into `from` and resolves a relative end against it.
void ReadStartValue(TweenRecord& r, TweenCold& cold);
// The distance from the start value to the end, for a speed-based tween: units, or degrees for
// rotations.
float DistanceOf(const TweenRecord& r);

}  // namespace dd::tween_detail
