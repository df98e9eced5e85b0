#pragma once
// A particle effect as the game controls it: play, stop, looping, duration and the start values
// of its particles. Headless, only time and the playing state are kept; the front end simulates
// the particles themselves for drawing from the values here (and restarts its simulation when
// `playCount()` changes).
//
// Timeline of one play: emission runs for `duration` (for ever when looping), then the last
// particles live out `startLifetime`; `isPlaying()` stays true until then. `Play()` on a system
// that is already playing starts a new emission cycle from time 0 (the particles already out
// live on), so a burst asked for twice in quick succession bursts twice. Deactivating the object
// clears the system; activating it plays again when `playOnAwake` is set. Time advances with the
// scaled frame time, after the frame (RenderWorld).
#include "engine/core/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace dd {

DD_ENUM(ParticleShape, Cone, Sphere, Box, Point)
DD_ENUM(ParticleStopBehavior, StopEmitting, StopEmittingAndClear)

class ParticleSystem : public Component {
  DD_COMPONENT(ParticleSystem)
 public:
  // ---- main module ----
  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor = Color::White();
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  // ---- emission and look, for the front end ----
  float rateOverTime = 10.0f;
  int burstCount = 0;         // particles emitted at once at the start of each cycle
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25.0f;   // cone
  float shapeRadius = 1.0f;
  Color endColor = Color(1, 1, 1, 0);  // colour over lifetime, from startColor
  float endSize = 1.0f;       // size over lifetime, as a factor of the start size
  Asset<Sprite> sprite;
  bool worldSpace = true;     // particles stay where they were emitted when the object moves
  int randomSeed = 0;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // With `withChildren` the systems on child objects do the same.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);

  [[nodiscard]] bool isPlaying() const { return playing_ && !paused_; }
  [[nodiscard]] bool isEmitting() const { return playing_ && emitting_; }
  [[nodiscard]] bool isPaused() const { return paused_; }
  [[nodiscard]] bool isStopped() const { return !playing_ && !paused_; }
  // Seconds into the current emission cycle.
  [[nodiscard]] float time() const;
  // Seconds since the last Play.
  [[nodiscard]] float elapsed() const { return elapsed_; }
  [[nodiscard]] unsigned playCount() const { return playCount_; }

 private:
  friend class RenderWorld;
  void Advance(float dt);
  template <class Fn>
  void ForEach(bool withChildren, Fn&& fn);

  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  float elapsed_ = 0.0f;
  float emissionEnd_ = 0.0f;  // elapsed time at which emission stopped
  unsigned playCount_ = 0;
  int listSlot_ = -1;
};

}  // namespace dd
