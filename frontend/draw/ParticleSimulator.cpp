/*
 * Keeps a particle list for each particle system in the render model and draws it through the
 * world batch. Step matches its states to the systems present, spawns from bursts and emission
 * rate, then moves, ages and removes particles. Emit only reads that result, so it can run for
 * several cameras after one Step. States are keyed by address, and a reference plus a frame stamp
 * tell whether an entry still belongs to a living, listed system.
 */
#include "frontend/draw/ParticleSimulator.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "frontend/draw/WorldBatch.h"

namespace dd::frontend {

namespace {
constexpr float kPi = 3.14159265f;
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// Advances the caller's state in place and returns a value from 0 up to but not including 1. The
// top 24 bits are used because a float holds them exactly: 0x80000000 gives 8388608 / 16777216 =
// 0.5. A state of zero would stay zero, so Step never seeds with it.
float ParticleSimulator::Next(std::uint32_t& rng) {
  // xorshift32: the look of an effect, not the game's outcome, depends on it.
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng >> 8) / 16777216.0f;
}

void ParticleSimulator::Spawn(State& st, const ParticleSystem& ps, int count) {
  // Particles over the limit are dropped, not postponed: with a maximum of 100 and 95 alive, a
  // request for 20 adds 5.
  const int room = std::max(0, ps.maxParticles - static_cast<int>(st.particles.size()));
  count = std::min(count, room);
  const Transform& t = ps.transform();
  for (int i = 0; i < count; ++i) {
    // Directions are made in the emitter's space with the cone opening along its +y (up), then
    // turned into the world when the particles stay where they were emitted.
    Vec3 pos(0.0f), dir(0, 1, 0);
    switch (ps.shape) {
      case ParticleShape::Cone: {
        const float a = Next(st.rng) * 2.0f * kPi;
        // The square root spreads points evenly over the disc; a plain random radius would crowd
        // the centre.
        const float r = std::sqrt(Next(st.rng)) * ps.shapeRadius;
        pos = Vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
        // The tilt grows from the axis to the rim: at half the radius a 30 degree cone leans 15
        // degrees. With no radius there is no such position, so the tilt is random.
        const float tilt = ps.shapeAngle * kPi / 180.0f * (ps.shapeRadius > 0 ? r / ps.shapeRadius : Next(st.rng));
        dir = Vec3(std::cos(a) * std::sin(tilt), std::cos(tilt), std::sin(a) * std::sin(tilt));
        break;
      }
      case ParticleShape::Sphere: {
        const float z = Next(st.rng) * 2.0f - 1.0f;
        const float a = Next(st.rng) * 2.0f * kPi;
        // The clamp keeps rounding from handing the square root a negative number.
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = Vec3(s * std::cos(a), z, s * std::sin(a));
        // The cube root does for the ball's volume what the square root does for the disc.
        pos = dir * (std::cbrt(Next(st.rng)) * ps.shapeRadius);
        break;
      }
      case ParticleShape::Box:
        pos = Vec3(Next(st.rng) - 0.5f, Next(st.rng) - 0.5f, Next(st.rng) - 0.5f) * (ps.shapeRadius * 2.0f);
        dir = Vec3(0, 1, 0);
        break;
      case ParticleShape::Point: {
        const float z = Next(st.rng) * 2.0f - 1.0f;
        const float a = Next(st.rng) * 2.0f * kPi;
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = Vec3(s * std::cos(a), z, s * std::sin(a));
        break;
      }
    }
    Particle p;
    // Local particles stay in emitter space and are transformed in Emit, so they follow a moving
    // emitter.
    if (ps.worldSpace) {
      p.position = t.TransformPoint(pos);
      p.velocity = t.TransformDirection(dir) * ps.startSpeed;
    } else {
      p.position = pos;
      p.velocity = dir * ps.startSpeed;
    }
    p.age = 0.0f;
    // Varies the lifetime by a fifth either way, so 2 seconds becomes 1.6 to 2.4. The floor also
    // keeps Emit's division by lifetime away from zero.
    p.lifetime = std::max(0.05f, ps.startLifetime * (0.8f + 0.4f * Next(st.rng)));
    p.spin = (Next(st.rng) - 0.5f) * 4.0f;
    st.particles.push_back(p);
  }
}

void ParticleSimulator::Step(World& world, float dt) {
  ++frame_;
  const RenderWorld* rw = world.GetSystem<RenderWorld>();
  if (!rw) {
    states_.clear();
    return;
  }
  const float scaled = dt * world.time().timeScale;
  for (ParticleSystem* ps : rw->particleSystems()) {
    if (!ps) continue;
    State& st = states_[ps];
    // True for a new entry, and for an old one whose reference no longer leads to the system at
    // this address; either way the state starts afresh.
    if (!st.system || st.system.get() != ps) {
      st = State{};
      st.system = Ref<ParticleSystem>(ps);
      st.rng = static_cast<std::uint32_t>(ps->randomSeed) * 2654435761u + 0x9E3779B9u;
      if (st.rng == 0) st.rng = 1;
      st.playCount = ps->playCount() - 1;  // a system first seen playing starts its cycle now
    }
    // Stamped before the pause check, so that a paused system keeps its frozen particles through
    // the sweep at the end.
    st.seenFrame = frame_;
    if (ps->isPaused()) continue;
    if (ps->playCount() != st.playCount) {
      st.playCount = ps->playCount();
      st.carry = 0.0f;
      if (ps->isEmitting() && ps->burstCount > 0) Spawn(st, *ps, ps->burstCount);
    }
    if (ps->isEmitting() && ps->time() >= ps->startDelay) {
      // At 50 a second and 1/60 second steps, about 0.83 is owed after the first step and nothing
      // spawns. The second brings it to 1.67, so one spawns and 0.67 carries over.
      st.carry += ps->rateOverTime * scaled;
      const int n = static_cast<int>(st.carry);
      st.carry -= static_cast<float>(n);
      if (n > 0) Spawn(st, *ps, n);
    }
    const Vec3 gravity(0.0f, -9.81f * ps->gravityModifier * scaled, 0.0f);
    auto& parts = st.particles;
    for (Particle& p : parts) {
      p.age += scaled;
      // Velocity changes before position, so this step's gravity already acts on this step's
      // movement.
      p.velocity += gravity;
      p.position += p.velocity * scaled;
    }
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                parts.end());
  }
  // A system that left the render model (disabled, destroyed) takes its particles with it.
  for (auto it = states_.begin(); it != states_.end();) {
    if (it->second.seenFrame != frame_ || !it->second.system)
      it = states_.erase(it);
    else
      ++it;
  }
}

void ParticleSimulator::Emit(WorldBatch& batch, const Camera& cam, bool extraLayers) const {
  for (const auto& [key, st] : states_) {
    const ParticleSystem* ps = st.system.get();
    if (!ps || st.particles.empty() || !cam.DrawsLayer(ps->gameObject().layer)) continue;
    Color tint = Color::White();
    bool round = true;
    if (const Sprite* sp = ps->sprite.get()) {
      tint = sp->color;
      round = sp->shape == SpriteShape::Circle || sp->shape == SpriteShape::Icon;
    }
    const Transform& t = ps->transform();
    for (const Particle& p : st.particles) {
      const float k = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
      const Color c = Mul(LerpColor(ps->startColor, ps->endColor, k), tint);
      // The end size is a factor on the start size: start 2 and end 0.5 give 1.5 at half the
      // lifetime.
      const float size = ps->startSize * Lerp(1.0f, ps->endSize, k);
      const Vec3 pos = ps->worldSpace ? p.position : t.TransformPoint(p.position);
      if (extraLayers) batch.Particle(pos, size * 2.2f, 0.0f, c * 0.25f);
      if (round) {
        batch.Particle(pos, size, p.spin * p.age, c);
      } else {
        // Sprites that are not round are drawn without their spin.
        batch.Billboard(pos, Vec2(size), c);
      }
    }
  }
}

// Counts every state, whether or not a camera draws its layer.
std::size_t ParticleSimulator::liveParticles() const {
  std::size_t n = 0;
  for (const auto& [key, st] : states_) n += st.particles.size();
  return n;
}

}  // namespace dd::frontend
