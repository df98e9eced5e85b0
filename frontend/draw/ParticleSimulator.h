#pragma once
// Particle systems of the render model simulated in the front end: the engine keeps what a
// system is (its recipe, playing or not, each Play); where each particle is belongs to drawing,
// so it lives here. A new Play (a changed play count) starts a new cycle with its burst; the
// particles already out live on. Emission follows the system's own emitting state, so a stopped
// or finished system lets its last particles live out their lifetime.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace dd {
class World;
class Camera;
class ParticleSystem;
}  // namespace dd

namespace dd::frontend {

class WorldBatch;

class ParticleSimulator {
 public:
  void Step(World& world, float dt);
  // Adds the live particles of the systems `cam` draws; `extraLayers` adds a soft glow behind each.
  void Emit(WorldBatch& batch, const Camera& cam, bool extraLayers) const;
  [[nodiscard]] std::size_t liveParticles() const;

 private:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
    float spin;
  };
  struct State {
    Ref<ParticleSystem> system;
    unsigned playCount = 0;
    float carry = 0.0f;  // fractional particles owed by the emission rate
    std::uint32_t rng = 1;
    std::uint64_t seenFrame = 0;
    std::vector<Particle> particles;
  };
  void Spawn(State& st, const ParticleSystem& ps, int count);
  static float Next(std::uint32_t& rng);

  std::unordered_map<const ParticleSystem*, State> states_;
  std::uint64_t frame_ = 0;
};

}  // namespace dd::frontend
