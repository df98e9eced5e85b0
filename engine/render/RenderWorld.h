#pragma once
// The render model of one world, for the front end: every enabled renderer, camera and particle
// system on an active object (each registers when enabled and leaves when disabled, so drawing a
// frame never walks the scene), the screen size cameras project to, and the camera set-ups.
//
// Once per frame, in the label phase (after every AfterUpdate, so after the follow rig has
// moved), the RenderWorld advances the playing particle systems by the scaled frame time and
// lets the live camera set-up drive its camera.
//
// Install it when the world is made (InstallRenderSystems); components find it with Of().
#include <cstdint>
#include <vector>

#include "engine/render/CameraSetup.h"
#include "engine/scene/World.h"

namespace dd {

class Renderer;
class Camera;
class Device;
class ParticleSystem;

class RenderWorld final : public WorldSystem {
 public:
  explicit RenderWorld(World& world) : world_(world) {}

  // Adds the system to `world` unless it is there already.
  static RenderWorld& Install(World& world);
  // The installed system; asserts when the world was made without it.
  static RenderWorld& Of(World& world);

  // ---- screen ----
  // The screen cameras and canvases project to, in the pixels pointer events come in: the
  // Device's screen when the world has a Device, else the size set here (1080 × 1920 at first).
  void SetScreenSize(int width, int height);
  [[nodiscard]] int screenWidth() const;
  [[nodiscard]] int screenHeight() const;
  // Changes whenever the screen size does, for layouts that depend on it.
  [[nodiscard]] std::uint32_t screenVersion() const;

  // ---- what is visible ----
  [[nodiscard]] const std::vector<Renderer*>& renderers() const { return renderers_; }
  // Ordered by depth: the order to draw in.
  [[nodiscard]] const std::vector<Camera*>& cameras() const { return cameras_; }
  [[nodiscard]] const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  // The first enabled camera tagged "MainCamera" (lowest depth first), or null.
  [[nodiscard]] Camera* mainCamera() const;

  // ---- camera set-ups ----
  [[nodiscard]] CameraSetup* activeSetup() const;
  [[nodiscard]] bool blending() const { return blendDuration_ > 0 && blendElapsed_ < blendDuration_; }

  void OnLabels() override;

 private:
  friend class Renderer;
  friend class Camera;
  friend class ParticleSystem;
  friend class CameraSetup;
  void Add(Renderer& r);
  void Remove(Renderer& r);
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(ParticleSystem& p);
  void Remove(ParticleSystem& p);
  void Activate(CameraSetup& s);
  void Deactivate(CameraSetup& s);
  void StartTakeOver(bool blend);
  void ApplyCameraSetup(float dt);
  [[nodiscard]] const Device* device() const;

  World& world_;
  mutable const Device* device_ = nullptr;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  std::uint32_t screenVersion_ = 1;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Ref<CameraSetup>> setups_;  // in activation order; the last live one drives
  bool captureFrom_ = false;
  CameraSetup::Pose blendFrom_;
  float blendFromFov_ = 0.0f;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;
};

// Installs the render systems in a new world.
inline void InstallRenderSystems(World& world) { RenderWorld::Install(world); }

}  // namespace dd
