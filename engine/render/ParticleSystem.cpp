/*
 * Keeps the playback clock of a particle effect. Play, Stop, Pause and Clear change flags and
 * times through ForEach, on one system or a whole object tree, and Advance then moves the time on
 * and ends emission and playback. The playing_ flag outlasts emitting_ by startLifetime, measured
 * from emissionEnd_.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd {
namespace {

// Systems that are not running (inactive object, disabled component) are left alone: they
// would not advance, and they play on their own when enabled if they play on awake.
template <class Fn>
void VisitTree(SceneObject& o, Fn& fn) {
  for (const auto& c : o.components())
    if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()); ps && ps->isActiveAndEnabled()) fn(*ps);
  // An inactive or destroyed child is skipped together with everything below it.
  for (SceneObject* ch : o.children())
    if (!ch->destroyed() && ch->activeSelf()) VisitTree(*ch, fn);
}

}  // namespace

void ParticleSystem::Fields(FieldVisitor& f) {
  f("duration", duration);
  f("looping", looping);
  f("playOnAwake", playOnAwake);
  f("startDelay", startDelay);
  f("startLifetime", startLifetime);
  f("startSpeed", startSpeed);
  f("startSize", startSize);
  f("startColor", startColor);
  f("gravityModifier", gravityModifier);
  f("maxParticles", maxParticles);
  f("rateOverTime", rateOverTime);
  f("burstCount", burstCount);
  f("shape", shape);
  f("shapeAngle", shapeAngle);
  f("shapeRadius", shapeRadius);
  f("endColor", endColor);
  f("endSize", endSize);
  f("sprite", sprite);
  f("worldSpace", worldSpace);
  f("randomSeed", randomSeed);
}

void ParticleSystem::OnEnable() {
  RenderWorld::Of(world()).Add(*this);
  // Starts this system alone; passing true would also restart running systems further down the
  // tree.
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  playing_ = emitting_ = paused_ = false;
  elapsed_ = emissionEnd_ = 0.0f;
  if (RenderWorld* rw = world().GetSystem<RenderWorld>()) rw->Remove(*this);
}

template <class Fn>
void ParticleSystem::ForEach(bool withChildren, Fn&& fn) {
  if (!withChildren) {
    if (isActiveAndEnabled()) fn(*this);
    return;
  }
  VisitTree(gameObject(), fn);
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) {
    // On a paused system Play only resumes: elapsed_ and playCount_ stay, so the cycle goes on
    // where it stopped.
    if (ps.paused_) {
      ps.paused_ = false;
      return;
    }
    ps.playing_ = true;
    ps.emitting_ = true;
    ps.elapsed_ = 0.0f;
    ps.emissionEnd_ = 0.0f;
    ++ps.playCount_;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForEach(withChildren, [behavior](ParticleSystem& ps) {
    if (!ps.playing_) return;
    if (ps.emitting_) {
      ps.emitting_ = false;
      // Advance counts the last particles' lifetime from here: stopped at 2 s with startLifetime
      // 5, the system plays until 7 s. A second Stop keeps the first end time.
      ps.emissionEnd_ = ps.elapsed_;
    }
    ps.paused_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps.playing_ = false;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) {
    if (ps.playing_) ps.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) {
    ps.playing_ = ps.emitting_ = ps.paused_ = false;
    ps.elapsed_ = ps.emissionEnd_ = 0.0f;
  });
}

float ParticleSystem::time() const {
  const float t = std::max(0.0f, elapsed_ - startDelay);
  // Also keeps a zero duration away from fmod, which would give NaN.
  if (duration <= 0) return 0.0f;
  // With startDelay 1 and duration 5, an elapsed_ of 12.5 gives 11.5 mod 5 = 1.5.
  if (looping && emitting_) return std::fmod(t, duration);
  return std::min(t, duration);
}

void ParticleSystem::Advance(float dt) {
  if (!playing_ || paused_) return;
  elapsed_ += dt;
  const float end = startDelay + duration;
  if (emitting_ && !looping && elapsed_ >= end) {
    emitting_ = false;
    // Uses the planned end, not elapsed_, so a long frame that overshoots does not prolong
    // playback.
    emissionEnd_ = end;
  }
  if (!emitting_ && elapsed_ >= emissionEnd_ + startLifetime) playing_ = false;
}

}  // namespace dd
